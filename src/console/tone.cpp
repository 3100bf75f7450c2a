/*
 * Plays tones and waits out pauses on the console's clock; con.toneEnds carries from one PlayTone
 * to the next when the sound is due to finish.
 */
#include "console/tone.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"

namespace tw {

int ToneSteps(float ticks) {
    // One tick gives 22 + 11 = 33 steps.
    const int u = static_cast<int>(std::nearbyint(static_cast<double>(ticks * 22.0f)));
    return u + u / 2;
}

int PauseTicks(int seconds) {
    // Five seconds give 90 + 1 = 91 ticks, which is 18.2 a second.
    return seconds * 18 + static_cast<int>(std::nearbyint(seconds / 5.0));
}

void PlayTone(Console& con, int frequency, float ticks) {
    // Written as a negated range so that NaN is refused too.
    if (frequency < 37 || frequency > 32767 || !(ticks >= 0 && ticks <= 65535))
        ErrorStop(con, ErrorNumber::IllegalFunctionCall);
    const int steps = ToneSteps(ticks);
    if (con.clock && (!con.sound || con.sound->TonesTakeTime())) {
        // Wait until the tone now playing has at most one step left.
        const Seconds ready = con.toneEnds - ToneStepSeconds;
        if (con.clock->Now() < ready) {
            ShowScreen(con);
            con.clock->SleepUntil(ready);
        }
        // A tone asked for early is reckoned from the end of the last one, not from now, so the
        // two follow on.
        const Seconds start = std::max(con.clock->Now(), con.toneEnds);
        con.toneEnds = start + steps * ToneStepSeconds;
    }
    if (con.sound) con.sound->StartTone(frequency, steps);
}

void Pause(Console& con, int seconds) {
    if (seconds < 0) ErrorStop(con, ErrorNumber::IllegalFunctionCall);
    ShowScreen(con);
    if (seconds == 0) {
        if (!con.terminal) throw ProgramExit{ProgramExit::Why::TerminalGone};
        con.terminal->WaitForKey(-1);
        return;
    }
    if (!con.clock) return;
    const Seconds deadline = con.clock->Now() + PauseTicks(seconds) * TickSeconds;
    if (con.terminal)
        con.terminal->WaitForKey(deadline);
    else
        con.clock->SleepUntil(deadline);
}

}  // namespace tw
