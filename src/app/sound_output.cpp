/*
 * Makes the sound object for the chosen output: a silent one for Off, one that rings through the
 * callback for Auto and Bell, and for Device a null pointer with the reason in `why`.
 */
#include "app/sound_output.h"

#include <utility>

#include "console/bell_sound.h"

namespace tw {

std::unique_ptr<Sound> OpenSoundOutput(SoundOutput choice, std::function<void()> ringBell,
                                       std::string& why) {
    switch (choice) {
        case SoundOutput::Off:
            return std::make_unique<Sound>();  // the base sound makes no sound
        case SoundOutput::Auto:
        case SoundOutput::Bell:
            return std::make_unique<BellSound>(std::move(ringBell));
        case SoundOutput::Device:
            why = "no sound device output is available";
            return nullptr;
    }
    return nullptr;
}

}  // namespace tw
