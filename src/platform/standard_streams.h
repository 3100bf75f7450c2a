// The screen needs the terminal on both standard input and output: keys
// typed blind, or a screen drawn into a file, help nobody.
#pragma once

#include <string>

namespace tw {

// "standard input is not a terminal" or "standard output is not a
// terminal" (input first when neither is), or empty when both are.
std::string StreamThatIsNoTerminal();

}  // namespace tw
