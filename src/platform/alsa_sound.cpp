#include "platform/alsa_sound.h"

#include <alsa/asoundlib.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "console/tone.h"
#include "platform/square_wave.h"
#include "platform/steady_clock.h"

namespace tw {
namespace {

constexpr unsigned WantedRate = 48000;
constexpr std::int16_t Amplitude = 8000;  // a quarter of full scale: square waves are loud
constexpr unsigned BufferMicros = 80000;
constexpr unsigned PeriodMicros = 10000;
constexpr int ChunkFrames = 1024;
// Silence ahead of the first tone of a stream, so that a tone queued just
// before the one playing ends still finds samples in the device to follow.
constexpr double LeadInSeconds = 0.010;
// The stream stops this long after its last tone has ended; a tone that
// comes sooner follows on it after silence for the time between.
constexpr double IdleSeconds = 0.050;
// A write that fails this many times in a row, even after recovery, means
// the device is gone.
constexpr int WriteRetries = 8;
// The line entry's beep: the PC's beep pitch, kept short.
constexpr int BeepFrequency = 800;
constexpr double BeepSeconds = 0.1;
// How long the end of the program waits for the player to finish the tones
// it has and stop: a healthy one needs the rest of an error tone and what
// the device holds. One held by a device that has stopped taking samples is
// left behind, as the process is ending anyway.
constexpr auto StopWait = std::chrono::milliseconds(500);

// With no sound card ALSA reports "cannot find card" and the like on stderr,
// which is the terminal.
void SilentErrors(const char*, int, const char*, int, const char*, ...) {}

struct Tone {
    double start;  // on the steady clock
    int divisor;
    double seconds;
};

// Mono 16-bit samples near 48 kHz, a short buffer, and playing that starts
// with the first sample written.
int Configure(snd_pcm_t* pcm, unsigned& rate) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int err = 0;
    unsigned buffer = BufferMicros, period = PeriodMicros;
    rate = WantedRate;
    if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
        (err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16)) < 0 ||
        (err = snd_pcm_hw_params_set_channels(pcm, hw, 1)) < 0 ||
        (err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1)) < 0 ||
        (err = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr)) < 0)
        return err;
    // Sizes the device cannot meet are left to its own choice.
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer, nullptr);
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &period, nullptr);
    if ((err = snd_pcm_hw_params(pcm, hw)) < 0) return err;
    snd_pcm_uframes_t periodFrames = 0;
    snd_pcm_hw_params_get_period_size(hw, &periodFrames, nullptr);
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    if ((err = snd_pcm_sw_params_current(pcm, sw)) < 0 ||
        (err = snd_pcm_sw_params_set_start_threshold(pcm, sw, 1)) < 0 ||
        (err = snd_pcm_sw_params_set_avail_min(pcm, sw,
                                               std::max<snd_pcm_uframes_t>(periodFrames, 1))) < 0 ||
        (err = snd_pcm_sw_params(pcm, sw)) < 0)
        return err;
    return 0;
}

}  // namespace

struct AlsaSound::Player {
    Player(snd_pcm_t* device, int sampleRate) : pcm(device), rate(sampleRate) {}
    ~Player() { snd_pcm_close(pcm); }

    void Run();
    bool Play(const Tone& tone);
    bool Write(const WaveStretch& stretch);
    void Queue(int divisor, double seconds);

    snd_pcm_t* const pcm;
    const int rate;
    std::atomic<bool> failed{false};
    double queuedEnd = 0;  // end of the last tone queued; calling thread only

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Tone> queue;  // guarded by mutex
    bool stopping = false;   // the program is ending; guarded by mutex
    bool ended = false;      // Run has returned; guarded by mutex
    std::condition_variable endedChanged;

    // The stream, on the player thread only: its sample 0 is at `origin`,
    // `written` samples have gone to the device, the last tone ends at `end`.
    bool streaming = false;
    double origin = 0;
    std::int64_t written = 0;
    double end = 0;
    std::vector<std::int16_t> chunk = std::vector<std::int16_t>(ChunkFrames);

    std::thread thread;
};

void AlsaSound::Player::Queue(int divisor, double seconds) {
    // The console has waited for the tone before by its queue rule: this one
    // starts now or, when that tone has not quite ended, right after it.
    const double start = std::max(MonotonicNow(), queuedEnd);
    queuedEnd = start + seconds;
    {
        std::lock_guard lock(mutex);
        queue.push_back({start, divisor, seconds});
    }
    wake.notify_one();
}

void AlsaSound::Player::Run() {
    pthread_setname_np(pthread_self(), "tw-sound");
    std::unique_lock lock(mutex);
    const auto due = [this] { return stopping || !queue.empty(); };
    for (;;) {
        if (queue.empty()) {
            if (stopping) break;
            if (!streaming) {
                wake.wait(lock, due);
            } else if (!wake.wait_until(lock, MonotonicTimePoint(end + IdleSeconds), due)) {
                lock.unlock();
                snd_pcm_drain(pcm);
                streaming = false;
                lock.lock();
            }
            continue;
        }
        const Tone tone = queue.front();
        queue.pop_front();
        lock.unlock();
        const bool ok = Play(tone);
        lock.lock();
        if (!ok) {
            failed = true;
            queue.clear();
            return;
        }
    }
    // The program is ending: the tones it started are played to their end.
    lock.unlock();
    if (streaming) snd_pcm_drain(pcm);
}

bool AlsaSound::Player::Play(const Tone& tone) {
    // A device that has run dry since the last tone starts a new stream.
    if (streaming && snd_pcm_state(pcm) == SND_PCM_STATE_XRUN) streaming = false;
    if (!streaming) {
        if (snd_pcm_prepare(pcm) < 0) return false;
        origin = tone.start - LeadInSeconds;
        written = 0;
        streaming = true;
    }
    const std::int64_t begin = std::max(SampleAt(tone.start - origin, rate), written);
    const std::int64_t stop = SampleAt(tone.start + tone.seconds - origin, rate);
    end = tone.start + tone.seconds;
    return Write({0, written, begin}) && Write({tone.divisor, begin, stop});
}

bool AlsaSound::Player::Write(const WaveStretch& stretch) {
    for (std::int64_t at = stretch.begin; at < stretch.end;) {
        const auto frames = static_cast<int>(std::min<std::int64_t>(ChunkFrames, stretch.end - at));
        FillWave(stretch, rate, Amplitude, at, std::span(chunk.data(), frames));
        const std::int16_t* next = chunk.data();
        int left = frames, failures = 0;
        while (left > 0) {
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm, next, left);
            if (n < 0) {
                if (++failures > WriteRetries || snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0)
                    return false;
                continue;
            }
            failures = 0;
            next += n;
            left -= static_cast<int>(n);
        }
        at += frames;
    }
    written = stretch.end;
    return true;
}

std::string SoundErrorMessage(SoundError error) {
    const char* what = error.step == SoundError::Step::Open
                           ? "cannot open the audio device: "
                           : "the audio device does not take the sound's format: ";
    return what + std::string(snd_strerror(error.alsaCode));
}

Result<std::unique_ptr<AlsaSound>, SoundError> AlsaSound::Open(std::function<void()> ringBell) {
    snd_lib_error_set_handler(SilentErrors);
    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so that a busy device cannot hold up the start.
    int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) return SoundError{SoundError::Step::Open, err};
    unsigned rate = 0;
    if ((err = snd_pcm_nonblock(pcm, 0)) < 0 || (err = Configure(pcm, rate)) < 0) {
        snd_pcm_close(pcm);
        return SoundError{SoundError::Step::Format, err};
    }
    auto player = std::make_unique<Player>(pcm, static_cast<int>(rate));
    player->thread = std::thread([p = player.get()] {
        p->Run();
        {
            std::lock_guard lock(p->mutex);
            p->ended = true;
        }
        p->endedChanged.notify_one();
    });
    return std::unique_ptr<AlsaSound>(new AlsaSound(std::move(player), std::move(ringBell)));
}

AlsaSound::AlsaSound(std::unique_ptr<Player> player, std::function<void()> ringBell)
    : player_(std::move(player)), ringBell_(std::move(ringBell)) {}

AlsaSound::~AlsaSound() {
    std::unique_lock lock(player_->mutex);
    player_->stopping = true;
    player_->wake.notify_one();
    if (!player_->endedChanged.wait_for(lock, StopWait, [this] { return player_->ended; })) {
        // Stuck in the device: the player and its device stay as they are.
        lock.unlock();
        player_->thread.detach();
        (void)player_.release();
        return;
    }
    lock.unlock();
    player_->thread.join();
}

void AlsaSound::StartTone(int frequency, int steps) {
    if (player_->failed || steps <= 0) return;
    player_->Queue(ToneDivisor(frequency), steps * ToneStepSeconds);
}

void AlsaSound::ErrorToneStarts() {
    if (player_->failed && ringBell_) ringBell_();
}

void AlsaSound::Beep() {
    if (player_->failed) {
        if (ringBell_) ringBell_();
        return;
    }
    // A beep while the device still sounds is dropped, so that a held key
    // cannot pile up beeps that go on long after it is let go.
    if (MonotonicNow() < player_->queuedEnd) return;
    player_->Queue(ToneDivisor(BeepFrequency), BeepSeconds);
}

}  // namespace tw
