// What the console's tones and beeps sound on, as the user chooses it.
#pragma once

namespace tw {

enum class SoundOutput { Auto, Device, Bell, Off };

}  // namespace tw
