// The last step of the commands that print and end (--help, --version and
// the playlist commands): their whole output goes out at once, and a full
// disk or a closed output ends with an error instead of a silent status 0.
#pragma once

#include <ostream>
#include <string>

namespace tw {

// Writes `text` to `fd` and closes it, as GNU's close_stdout does: a failed
// write or close is told on `err` as "tunewright: write error: REASON" and
// turns `status` into 2; a closed `fd` is no fault when there was nothing to
// write. Gives back the status to end with.
[[nodiscard]] int WriteOutputAndClose(int fd, const std::string& text, int status,
                                      std::ostream& err);

}  // namespace tw
