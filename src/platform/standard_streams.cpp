/*
 * Tests standard input, then standard output, with isatty() and names the first that fails.
 */
#include "platform/standard_streams.h"

#include <unistd.h>

namespace tw {

std::string StreamThatIsNoTerminal() {
    if (isatty(STDIN_FILENO) == 0) return "standard input is not a terminal";
    if (isatty(STDOUT_FILENO) == 0) return "standard output is not a terminal";
    return {};
}

}  // namespace tw
