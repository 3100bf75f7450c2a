// Directories named on the command line (a DOS path through the drives or a
// host path) and the song files in them, looked at the way DOS looks: names
// matched without regard to the case of A-Z.
#pragma once

#include <string>
#include <vector>

#include "console/result.h"
#include "datafile/drives.h"

namespace tw {

// True for a path that begins with a drive letter and a colon: it goes
// through the drives. Any other path is a host path.
[[nodiscard]] bool IsDosPath(const std::string& path);

// The names of the regular files in directory `dir`, as the host spells
// them, in byte order; "Path not found" when `dir` is no directory.
Result<std::vector<std::string>> FilesInDirectory(const DriveMap& drives, const std::string& dir);

// True when `dosName` (a name, or a relative DOS path) leads from directory
// `dir` to a regular file.
[[nodiscard]] bool FileFoundIn(const DriveMap& drives, const std::string& dir,
                               const std::string& dosName);

}  // namespace tw
