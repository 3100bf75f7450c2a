#include "platform/terminfo.h"

#include <cstdint>

#include "platform/capability_parameters.h"

// Last, so that its capability macros cannot touch the headers above.
#include <term.h>

namespace tw {

Result<void, TerminfoError> LoadTerminfo(int fd) {
    // An entry loaded before is let go.
    if (cur_term != nullptr) del_curterm(cur_term);
    int status = 0;
    if (setupterm(nullptr, fd, &status) == 0) return {};  // OK
    return status == -1 ? TerminfoError::NoDatabase : TerminfoError::NoEntry;
}

std::string TerminfoString(const char* name) {
    const char* s = tigetstr(name);
    // (char*)-1 names a capability that is not a string.
    if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) return {};
    return s;
}

int TerminfoNumber(const char* name) {
    const int n = tigetnum(name);
    return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* name) { return tigetflag(name) > 0; }

TerminalCapabilities ReadTerminalCapabilities() {
    TerminalCapabilities c;
    for (const auto& [capability, name] : CapabilityNames) {
        std::string& value = c[capability];
        value = TerminfoString(name);
        if (!TakesOnlyNumbers(value)) value.clear();
    }
    for (const CapabilityFlagName& f : CapabilityFlagNames) c[f.flag] = TerminfoFlag(f.name);
    return c;
}

}  // namespace tw
