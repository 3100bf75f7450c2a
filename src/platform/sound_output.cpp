#include "platform/sound_output.h"

#include <cstdlib>
#include <utility>

#include "platform/alsa_sound.h"
#include "platform/bell_sound.h"
#include "platform/silent_sound.h"

namespace tw {
namespace {

// Over a remote login the audio device would sound on the other machine.
bool RemoteLogin() {
    const char* connection = std::getenv("SSH_CONNECTION");
    return connection && *connection;
}

}  // namespace

std::unique_ptr<Sound> OpenSoundOutput(SoundOutput choice, std::function<void()> ringBell,
                                       std::string& why) {
    switch (choice) {
        case SoundOutput::Off: return std::make_unique<SilentSound>();
        case SoundOutput::Auto:
            if (!RemoteLogin()) {
                std::string ignored;
                if (auto device = AlsaSound::Open(ringBell, ignored)) return device;
            }
            return std::make_unique<BellSound>(std::move(ringBell));
        case SoundOutput::Bell: return std::make_unique<BellSound>(std::move(ringBell));
        case SoundOutput::Device: return AlsaSound::Open(std::move(ringBell), why);
    }
    return nullptr;
}

}  // namespace tw
