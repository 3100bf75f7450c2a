// The keys a terminal's description names, as the key decoder's table: each
// capability's bytes stand for the key that xterm sends for it, so every
// terminal's keys give the program the same key texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace tw {

// `capability` gives the bytes of a key capability by its terminfo name
// ("kLFT5"), or empty when the terminal has none. Only sequences of two or
// more bytes that start with ESC or a C1 control are taken; the first name
// to claim a sequence keeps it.
std::vector<KeySequence> TerminalKeySequences(
    const std::function<std::string(const std::string&)>& capability);

}  // namespace tw
