// Tone timing of the PC speaker: steps of 2048/1193180 s.
#pragma once

namespace tw {

constexpr double ToneStepSeconds = 2048.0 / 1193180.0;
constexpr double TickSeconds = 1.0 / 18.2;
constexpr int TimerClockHz = 1193180;

// Steps a tone of `ticks` clock ticks lasts: u + floor(u/2), u = round(ticks*22).
int ToneSteps(float ticks);
// Clock ticks that Pause(seconds) waits.
int PauseTicks(int seconds);

}  // namespace tw
