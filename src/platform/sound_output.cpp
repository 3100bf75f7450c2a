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

Result<std::unique_ptr<Sound>, SoundError> OpenSoundOutput(SoundOutput choice,
                                                           std::function<void()> ringBell) {
    switch (choice) {
        case SoundOutput::Off: return std::unique_ptr<Sound>(std::make_unique<SilentSound>());
        case SoundOutput::Auto:
            if (!RemoteLogin()) {
                // A device that does not open leaves the bell, whatever the reason.
                if (auto device = AlsaSound::Open(ringBell); device.Ok())
                    return std::unique_ptr<Sound>(std::move(device.Value()));
            }
            break;
        case SoundOutput::Bell: break;
        case SoundOutput::Device: {
            auto device = AlsaSound::Open(std::move(ringBell));
            if (!device.Ok()) return device.Error();
            return std::unique_ptr<Sound>(std::move(device.Value()));
        }
    }
    return std::unique_ptr<Sound>(std::make_unique<BellSound>(std::move(ringBell)));
}

}  // namespace tw
