// Preloaded into the program (LD_PRELOAD) in front of ALSA's snd_pcm_writei:
// - with TW_ALSA_WRITE_LOG set, notes the time (CLOCK_MONOTONIC, ns) and the
//   size of every block of samples handed to the device, one line each;
// - with TW_ALSA_WRITE_FAIL set, every write fails as when the device has
//   gone away (a USB card pulled out);
// - with TW_ALSA_WRITE_HANG set, no write ever returns, as when the device
//   has stopped taking samples;
// - with TW_ALSA_WRITE_PACE set, a write returns only after the time its
//   samples take at 48 kHz, as with a device whose buffer is always full.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using WriteFn = snd_pcm_sframes_t (*)(snd_pcm_t*, const void*, snd_pcm_uframes_t);

extern "C" snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer,
                                            snd_pcm_uframes_t frames) {
    static const auto real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "snd_pcm_writei"));
    static FILE* const log = [] {
        const char* path = std::getenv("TW_ALSA_WRITE_LOG");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    static const bool fail = std::getenv("TW_ALSA_WRITE_FAIL") != nullptr;
    static const bool hang = std::getenv("TW_ALSA_WRITE_HANG") != nullptr;
    static const bool pace = std::getenv("TW_ALSA_WRITE_PACE") != nullptr;
    if (log) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(log, "%lld %lu\n", now.tv_sec * 1000000000LL + now.tv_nsec,
                     static_cast<unsigned long>(frames));
        std::fflush(log);
    }
    if (hang)
        for (;;) pause();
    if (fail) return -ENODEV;
    const snd_pcm_sframes_t written = real(pcm, buffer, frames);
    if (pace && written > 0) {
        const long long ns = written * 1000000000LL / 48000;
        const timespec take{static_cast<time_t>(ns / 1000000000),
                            static_cast<long>(ns % 1000000000)};
        nanosleep(&take, nullptr);
    }
    return written;
}
