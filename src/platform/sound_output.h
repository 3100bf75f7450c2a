// The choice of what the console's tones and beeps sound on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/devices.h"
#include "console/sound_choice.h"

namespace tw {

// The sound for `choice`: Off is silent, Bell rings `ringBell` once per
// error tone and line-entry beep, Device plays on the audio device, Auto is
// the device when it opens and this is no remote login, else the bell. Null,
// with the reason in `why`, when the choice cannot be served.
std::unique_ptr<Sound> OpenSoundOutput(SoundOutput choice, std::function<void()> ringBell,
                                       std::string& why);

}  // namespace tw
