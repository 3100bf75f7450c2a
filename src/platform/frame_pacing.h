// When the terminal draws a frame during a burst of keys: a frame that a key
// already waiting would replace is held back, but frames are never held for
// longer than MaxFrameGap, so a held key still shows its way.
#pragma once

#include "console/devices.h"

namespace tw {

constexpr Seconds MaxFrameGap = 0.1;

class FramePacing {
public:
    // Whether the frame asked for at `now` is to be drawn now.
    bool DrawNow(bool keyWaiting, Seconds now) {
        if (keyWaiting) {
            if (heldSince_ < 0) heldSince_ = now;
            if (now - heldSince_ < MaxFrameGap) return false;
        }
        heldSince_ = -1;
        return true;
    }
    // A frame was held back and is still to be drawn.
    bool Holding() const { return heldSince_ >= 0; }
    void Drawn() { heldSince_ = -1; }

private:
    Seconds heldSince_ = -1;  // when the first frame not drawn was asked for
};

}  // namespace tw
