// The real clock: the monotonic time base that the terminal's waits use too.
#pragma once

#include <chrono>

#include "console/devices.h"

namespace tw {

// The monotonic time base, in seconds, for the clock below and for threads
// that wait on std::chrono (the sound player).
using MonotonicClock = std::chrono::steady_clock;
Seconds MonotonicNow();
MonotonicClock::time_point MonotonicTimePoint(Seconds when);

class SteadyClock : public Clock {
public:
    Seconds Now() override;
    void SleepUntil(Seconds when) override;
};

}  // namespace tw
