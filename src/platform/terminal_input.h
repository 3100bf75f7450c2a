// The keyboard side of the real terminal: standard input's modes, taken raw
// and given back, and the bytes it sends through the key decoder, pastes
// included, into keys and lines.
#pragma once

#include <termios.h>

#include <string>
#include <utility>
#include <vector>

#include "console/devices.h"
#include "platform/key_decoder.h"
#include "platform/terminal_output.h"

namespace tw {

// What the terminal is told so that its keys can be told apart: the keypad
// in application mode (its Enter then differs from Ctrl+J) and pastes
// marked as such; `off` undoes both.
struct KeyModes {
    std::string keypadOn;
    std::string pasteOn;
    std::string off;
};

// The key modes of the loaded terminfo entry.
KeyModes TerminalKeyModes(const TerminalCapabilities& caps);

class TerminalInput {
public:
    explicit TerminalInput(Clock& clock) : clock_(clock) {}

    // Keeps the modes of standard input, a terminal, to give back.
    void Take();
    // The modes it had, for a crash to give back; null when it has none.
    const termios* Modes() const { return haveModes_ ? &modes_ : nullptr; }
    // Every key as bytes, and line feeds sent without a carriage return.
    void MakeRaw();
    void GiveModesBack();
    // The escape sequences of the loaded terminfo entry's keys.
    void LearnTerminalKeys();
    // The characters the bytes 128-255 stand for, in a locale of one byte
    // a character.
    void SetUpperHalf(std::vector<char32_t> upper) { decoder_.SetUpperHalf(std::move(upper)); }

    // Takes what the keyboard has sent; `readable`: poll already said so.
    // Whether bytes came.
    bool Read(bool readable = false);
    void DropKeysAtNotice();
    bool HasKey() { return decoder_.HasKey(clock_.Now()); }
    std::string NextKey() { return decoder_.Next(clock_.Now()); }
    // When the bytes held become a key though nothing follows; negative
    // when none wait.
    Seconds Settles() const { return decoder_.Deadline(); }
    void Discard();
    // The input has ended (end of file, or the terminal hung up).
    bool Ended() const { return ended_; }
    // Ended, and no key is left of what came before.
    bool Exhausted() const { return ended_ && decoder_.Empty(); }

private:
    Clock& clock_;
    termios modes_{};
    bool haveModes_ = false;
    KeyDecoder decoder_;
    bool ended_ = false;
};

}  // namespace tw
