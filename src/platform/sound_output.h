// The choice of what the console's tones and beeps sound on.
#pragma once

#include <functional>
#include <memory>

#include "console/devices.h"
#include "console/result.h"
#include "console/sound_choice.h"
#include "platform/alsa_sound.h"

namespace tw {

// The sound for `choice`: Off is silent, Bell rings `ringBell` once per
// error tone and line-entry beep, Device plays on the audio device, Auto is
// the device when it opens and this is no remote login, else the bell. Only
// Device can fail, when the device does not open.
Result<std::unique_ptr<Sound>, SoundError> OpenSoundOutput(SoundOutput choice,
                                                           std::function<void()> ringBell);

}  // namespace tw
