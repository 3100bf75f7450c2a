// Replacing a file's content so that a failure never leaves half of it.
#pragma once

#include <string>
#include <string_view>

#include "datafile/result.h"

namespace tw {

// Makes `bytes` the whole content of host file `hostPath`: written to a
// temporary file in the same directory, flushed to the disk and renamed over
// the target, and the directory flushed too. On any failure the old file is
// left exactly as it was and the temporary file is gone. An existing target
// keeps its permission bits and owner; one without write permission is
// refused (also for root, by its bits); a symbolic link stays and the file
// it leads to is replaced.
// Where a rename cannot keep the file what it is (it has other names, its
// owner cannot be given to a new file, or no temporary file can be made)
// the file is written in place: its old bytes are held, the new ones written
// from its start, the rest cut off and the file flushed; on a failure the
// old bytes are written back. Before either, the temporary files that killed
// saves of processes now gone left in the directory are removed.
Result<void> ReplaceFileContent(const std::string& hostPath, std::string_view bytes);

// Writes all of `bytes` to `fd`, going on after interrupted and short
// writes. False with errno set when a write fails, as the host's own calls
// around it report.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

}  // namespace tw
