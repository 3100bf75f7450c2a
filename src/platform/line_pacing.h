// When the terminal's line takes the next frame, so that a slow line gets
// the screen after the last key instead of every frame in turn. The kernel's
// output queue (TIOCOUTQ) says what a serial line still holds; a
// pseudo-terminal's says nothing, however slowly its reader takes the bytes,
// so a line that reports a speed below 38400 baud (a serial console, or a
// remote session whose far end is one) is also taken at its word.
// Pseudo-terminals report 38400 when nobody set a speed: a line of that
// speed or more counts by its queue alone.
#pragma once

#include <algorithm>
#include <cstddef>

#include "console/devices.h"

namespace tw {

// What the line may still hold when a frame is sent: under a frame's worth
// of a fast line, so that only a line that is truly behind holds one back.
constexpr Seconds LineLagAllowed = 0.02;

// Keys that come closer together than this are a burst (a held key repeats
// faster), and more of it is on the way.
constexpr Seconds BurstPause = 0.05;

// About what a frame drawn after a burst costs: the rows of a list all
// changed, a fifth of a full screen.
constexpr double BurstFrameBytes = 500;

// The speed pseudo-terminals report when nobody set one.
constexpr int UnsetLineBaud = 38400;

class LinePacing {
public:
    // The line's speed in baud as the terminal reports it; 0 when it
    // reports none.
    void SetSpeed(int baud) {
        bytesPerSecond_ = (baud > 0 ? baud : UnsetLineBaud) / 10.0;  // start, 8 bits, stop
        byTheClock_ = baud > 0 && baud < UnsetLineBaud;
    }

    // `bytes` written to the line at `now`.
    void Sent(std::size_t bytes, Seconds now) {
        if (byTheClock_) {
            held_ = HeldByTheClock(now) + static_cast<double>(bytes);
            at_ = now;
        }
    }
    void KeyCame(Seconds now) { keyAt_ = now; }
    // The frame asked for at `now` waits for the line.
    void FrameWaits(Seconds now) { waitsSince_ = now; }

    // When the line will hold no more than LineLagAllowed's worth of what it
    // was given, `queued` being what the kernel says its output queue holds
    // at `now`; `now` when it does so already.
    Seconds RoomAt(long queued, Seconds now) const {
        const double held = std::max(static_cast<double>(queued), HeldByTheClock(now));
        const double over = held - LineLagAllowed * bytesPerSecond_;
        return over >= 1 ? now + over / bytesPerSecond_ : now;  // a byte's fraction is room
    }

    // When a frame that waits for the line is drawn: once the line has
    // room, and while a burst goes on, once it pauses. It waits no longer
    // than the line takes to carry such a frame, so that the wait costs no
    // more than drawing a frame that the next key makes stale would, and a
    // held key still shows its way.
    Seconds DrawAt(long queued, Seconds now) const {
        const Seconds room = RoomAt(queued, now);
        const Seconds shown =
            std::min(keyAt_ + BurstPause, waitsSince_ + BurstFrameBytes / bytesPerSecond_);
        return std::max(room, shown);
    }

private:
    double HeldByTheClock(Seconds now) const {
        return byTheClock_ ? std::max(0.0, held_ - (now - at_) * bytesPerSecond_) : 0.0;
    }

    double bytesPerSecond_ = UnsetLineBaud / 10.0;
    bool byTheClock_ = false;  // the line's speed, not only its queue, says how far behind it is
    double held_ = 0;          // bytes not yet carried at `at_`, by the line's speed
    Seconds at_ = 0;
    Seconds keyAt_ = -1;      // when the last key came
    Seconds waitsSince_ = 0;  // when the frame that waits was asked for
};

}  // namespace tw
