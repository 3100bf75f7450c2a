// The console's sound on the audio device: the tones as square waves through
// ALSA, played by a background thread so that drawing and keys never wait
// for the device. Tones are placed one after the other by the console's tone
// timing, not by how fast the device takes samples.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/devices.h"
#include "console/result.h"

namespace tw {

// Why the audio device cannot be used: the step that failed, with ALSA's
// own error code.
struct SoundError {
    enum class Step { Open, Format } step;
    int alsaCode;
};

// "cannot open the audio device: ..." and the like, for the user.
std::string SoundErrorMessage(SoundError error);

class AlsaSound : public Sound {
public:
    // Opens the default audio device. ALSA's own messages never reach the
    // terminal. When the device fails later, error tones and beeps ring
    // `ringBell` instead; it is only called from the thread that calls this
    // object.
    static Result<std::unique_ptr<AlsaSound>, SoundError> Open(std::function<void()> ringBell);
    ~AlsaSound() override;

    void StartTone(int frequency, int steps) override;
    void ErrorToneStarts() override;
    void Beep() override;

    struct Player;

private:
    AlsaSound(std::unique_ptr<Player> player, std::function<void()> ringBell);

    std::unique_ptr<Player> player_;
    std::function<void()> ringBell_;
};

}  // namespace tw
