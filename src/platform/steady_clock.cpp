#include "platform/steady_clock.h"

#include <ctime>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace tw {

// std::chrono::steady_clock is CLOCK_MONOTONIC here, so sleeping on that
// clock with an absolute time lands exactly on Now()'s time base.
Seconds MonotonicNow() {
    return std::chrono::duration<double>(MonotonicClock::now().time_since_epoch()).count();
}

MonotonicClock::time_point MonotonicTimePoint(Seconds when) {
    return MonotonicClock::time_point(
        std::chrono::duration_cast<MonotonicClock::duration>(std::chrono::duration<double>(when)));
}

Seconds SteadyClock::Now() { return MonotonicNow(); }

void SteadyClock::SleepUntil(Seconds when) {
    timespec at{};
    at.tv_sec = static_cast<time_t>(std::floor(when));
    at.tv_nsec = static_cast<long>((when - std::floor(when)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace tw
