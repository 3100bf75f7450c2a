// The one loop that writes a whole buffer to a file descriptor, for the
// data files, the program's standard output and the terminal alike.
#pragma once

#include <string_view>

namespace tw {

// Writes all of `bytes` to `fd`, going on after interrupted and short
// writes. False with errno set when a write fails, as the host's own calls
// around it report; a write that takes nothing counts as a full device
// (ENOSPC), since trying it again would never end.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

}  // namespace tw
