// The console's tones as square waves cut into samples, for an audio device
// that plays them as one stream: each stretch of the stream is a tone or
// silence, placed on the stream by its start and end in samples.
#pragma once

#include <cstdint>
#include <span>

namespace tw {

struct WaveStretch {
    int divisor = 0;         // of the timer clock, which gives the pitch; 0 is silence
    std::int64_t begin = 0;  // first sample on the stream
    std::int64_t end = 0;    // one past the last
};

// The whole number the timer clock is divided by to sound `frequency`.
int ToneDivisor(int frequency);

// The stream's sample nearest to `seconds` after its first one. Stretches
// placed this way by their start and end times follow each other without
// gaps and without rounding drift.
std::int64_t SampleAt(double seconds, int sampleRate);

// Samples [from, from + out.size()) of the stream, all inside `stretch`. A
// tone starts on the high half of its wave at the stretch's first sample.
void FillWave(const WaveStretch& stretch, int sampleRate, std::int16_t amplitude, std::int64_t from,
              std::span<std::int16_t> out);

}  // namespace tw
