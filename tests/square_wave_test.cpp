#include <gtest/gtest.h>

#include <vector>

#include "console/tone.h"
#include "platform/square_wave.h"

namespace tw::test {
namespace {

constexpr int Rate = 48000;

std::vector<std::int16_t> Samples(const WaveStretch& s) {
    std::vector<std::int16_t> out(static_cast<size_t>(s.end - s.begin));
    FillWave(s, Rate, 100, s.begin, out);
    return out;
}

int RisingEdges(const std::vector<std::int16_t>& wave) {
    int edges = 0;
    for (size_t i = 1; i < wave.size(); ++i) edges += wave[i - 1] < 0 && wave[i] > 0;
    return edges;
}

TEST(SquareWave, StartsOnTheHighHalfWithTheDividedClocksHalfPeriod) {
    struct Case {
        int frequency;
        int highSamples;
    };
    const Case cases[] = {
        {50, 480},  // 1193180 / 23863 Hz: a half period of 479.99 samples
        {500, 48},  // 1193180 / 2386 Hz: 47.99
        {800, 30},  // 1193180 / 1491 Hz: 29.99
    };
    for (const Case& c : cases) {
        const auto wave = Samples({ToneDivisor(c.frequency), 1000, 2000});
        int high = 0;
        while (wave[high] > 0) ++high;
        EXPECT_EQ(high, c.highSamples) << c.frequency;
        EXPECT_EQ(wave[high], -100) << c.frequency;
    }
}

TEST(SquareWave, PitchIsTheClockOverTheWholeDivisor) {
    // 7000 Hz divides the clock by 170, which sounds 7018.7 Hz: one second
    // holds 7018 full periods after the first.
    const auto wave = Samples({ToneDivisor(7000), 0, Rate});
    EXPECT_EQ(RisingEdges(wave), 7018);
}

TEST(SquareWave, SilenceAndAPieceFromTheMiddle) {
    std::vector<std::int16_t> out(10, 7);
    FillWave({0, 0, 10}, Rate, 100, 0, out);
    EXPECT_EQ(out, std::vector<std::int16_t>(10, 0));
    // Samples 470..489 of a 50 Hz tone that began at 0: the fall comes at 480
    // wherever the piece was cut.
    std::vector<std::int16_t> piece(20);
    FillWave({ToneDivisor(50), 0, 1000}, Rate, 100, 470, piece);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(piece[i], i < 10 ? 100 : -100) << i;
}

}  // namespace
}  // namespace tw::test
