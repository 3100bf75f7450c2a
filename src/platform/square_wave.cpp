#include "platform/square_wave.h"

#include <cmath>

#include "console/tone.h"

namespace tw {

int ToneDivisor(int frequency) { return TimerClockHz / frequency; }

std::int64_t SampleAt(double seconds, int sampleRate) { return std::llround(seconds * sampleRate); }

void FillWave(const WaveStretch& stretch, int sampleRate, std::int16_t amplitude, std::int64_t from,
              std::span<std::int16_t> out) {
    if (stretch.divisor == 0) {
        for (std::int16_t& s : out) s = 0;
        return;
    }
    // Half periods since the stretch began: the pitch is TimerClockHz /
    // divisor, so a sample k into the stretch lies in half period
    // floor(k * 2 * TimerClockHz / (sampleRate * divisor)); even ones are high.
    const std::int64_t num = 2LL * TimerClockHz;
    const std::int64_t den = static_cast<std::int64_t>(sampleRate) * stretch.divisor;
    std::int64_t k = from - stretch.begin;
    for (std::int16_t& s : out) {
        s = (k * num / den) % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
        ++k;
    }
}

}  // namespace tw
