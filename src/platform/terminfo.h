// The terminal's description from the terminfo database (libtinfo). This is
// the only code that includes the terminfo header, whose capability macros
// would clash with ordinary names.
#pragma once

#include <string>

#include "console/result.h"
#include "platform/terminal_output.h"

namespace tw {

// Why no entry could be loaded: no terminfo database at all, or none for $TERM.
enum class TerminfoError { NoDatabase, NoEntry };

// Loads the entry of $TERM for the terminal on `fd`.
Result<void, TerminfoError> LoadTerminfo(int fd);
// A string capability of the loaded entry as it stands, padding marks
// included; empty when the terminal has none.
std::string TerminfoString(const char* name);
int TerminfoNumber(const char* name);  // -1 when absent
bool TerminfoFlag(const char* name);
// Everything the screen writer uses, from the loaded entry. A capability
// that takes a string parameter is left out as if the terminal had none.
TerminalCapabilities ReadTerminalCapabilities();

}  // namespace tw
