// No sound at all: tones and beeps are skipped, and take no time.
#pragma once

#include "console/devices.h"

namespace tw {

class SilentSound : public Sound {
public:
    bool TonesTakeTime() const override { return false; }
};

}  // namespace tw
