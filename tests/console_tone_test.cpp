#include <gtest/gtest.h>

#include "console/frames.h"
#include "console/tone.h"
#include "support/fake_devices.h"

namespace tw::test {
namespace {

TEST(Tone, LengthsInSteps) {
    EXPECT_EQ(ToneSteps(0.25f), 9);
    EXPECT_EQ(ToneSteps(0.5f), 16);
    EXPECT_EQ(ToneSteps(0), 0);
    EXPECT_EQ(ToneSteps(1), 33);
}

TEST(Tone, NextToneWaitsUntilOneStepIsLeft) {
    FakeConsole f;
    const Seconds t0 = f.clock.now;
    PlayTone(f.con, 50, 0.25f);
    EXPECT_EQ(f.clock.now, t0);  // returns at once
    PlayTone(f.con, 500, 0.5f);
    // waited for the first (9 steps) until one step was left
    EXPECT_NEAR(f.clock.now - t0, 8 * ToneStepSeconds, 1e-9);
    ASSERT_EQ(f.sound.tones.size(), 2u);
    EXPECT_EQ(f.sound.tones[0].frequency, 50);
    EXPECT_EQ(f.sound.tones[0].steps, 9);
    EXPECT_EQ(f.sound.tones[1].frequency, 500);
    EXPECT_EQ(f.sound.tones[1].steps, 16);
    // the second starts when the first ends
    EXPECT_NEAR(f.con.toneEnds - t0, 25 * ToneStepSeconds, 1e-9);
}

TEST(Tone, TwoErrorTonesPlayFourNotesInOrder) {
    FakeConsole f;
    const Seconds t0 = f.clock.now;
    ErrorTone(f.con);
    ErrorTone(f.con);
    ASSERT_EQ(f.sound.tones.size(), 4u);
    const int freqs[] = {50, 500, 50, 500};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.sound.tones[i].frequency, freqs[i]);
    EXPECT_EQ(f.sound.errorTones, 2);
    EXPECT_NEAR(f.con.toneEnds - t0, 50 * ToneStepSeconds, 1e-9);  // none cut short
}

TEST(Tone, ErrorTonesTakeNoTimeWhenNoToneSounds) {
    struct BellOnly : FakeSound {
        using FakeSound::FakeSound;
        bool TonesTakeTime() const override { return false; }
    };
    FakeConsole f;
    BellOnly bell(f.clock);
    f.con.sound = &bell;
    const Seconds t0 = f.clock.now;
    for (int i = 0; i < 3; ++i) ErrorTone(f.con);
    EXPECT_EQ(f.clock.now, t0);
    EXPECT_EQ(bell.errorTones, 3);  // the bell still rings once each
}

TEST(Pause, LengthsAndKeys) {
    EXPECT_EQ(PauseTicks(1), 18);
    EXPECT_EQ(PauseTicks(3), 55);
    EXPECT_EQ(PauseTicks(10), 182);
    {
        FakeConsole f;
        const Seconds t0 = f.clock.now;
        Pause(f.con, 1);
        EXPECT_NEAR(f.clock.now - t0, 18 / 18.2, 1e-9);
    }
    {
        FakeConsole f;
        const Seconds t0 = f.clock.now;
        f.terminal.Key("x", 0.3);
        Pause(f.con, 1);
        EXPECT_NEAR(f.clock.now - t0, 0.3, 1e-9);
        EXPECT_EQ(PollKey(f.con), "x");  // the key stays for the next read
    }
}

// A console without devices draws, stays silent and does not wait; a wait
// that only a key could end ends the program as a lost terminal does.
TEST(Devices, AConsoleWithoutThemWaitsForNothingThatCannotCome) {
    Console con;
    PrintLine(con, "drawn");
    EXPECT_EQ(con.screen.RowText(1).substr(0, 5), "drawn");
    EXPECT_EQ(PollKey(con), "");
    ErrorTone(con);
    Pause(con, 1);
    EXPECT_EQ(ExpectExit([&] { WaitKey(con); }).why, ProgramExit::Why::TerminalGone);
    EXPECT_EQ(ExpectExit([&] { Pause(con, 0); }).why, ProgramExit::Why::TerminalGone);

    FakeClock clock;  // with a clock alone, a timed pause takes its time
    con.clock = &clock;
    const Seconds t0 = clock.now;
    Pause(con, 1);
    EXPECT_NEAR(clock.now - t0, 18 / 18.2, 1e-9);
}

}  // namespace
}  // namespace tw::test
