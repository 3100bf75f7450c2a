// The real clock: the monotonic time base that the terminal's waits use too.
#pragma once

#include "console/devices.h"

namespace tw {

class SteadyClock : public Clock {
public:
    Seconds Now() override;
    void SleepUntil(Seconds when) override;
};

}  // namespace tw
