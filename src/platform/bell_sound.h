// Sound as the terminal's bell: one ring for each error tone and each
// refused key of a line entry. The tones themselves stay silent.
#pragma once

#include <functional>
#include <utility>

#include "console/devices.h"

namespace tw {

class BellSound : public Sound {
public:
    explicit BellSound(std::function<void()> ring) : ring_(std::move(ring)) {}
    void ErrorToneStarts() override { ring_(); }
    void Beep() override { ring_(); }
    bool TonesTakeTime() const override { return false; }

private:
    std::function<void()> ring_;
};

}  // namespace tw
