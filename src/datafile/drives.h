// DOS drive letters mapped onto host directories, and DOS paths such as
// C:\ONDIX\JUKEBOX.DAT resolved to host paths inside them.
#pragma once

#include <array>
#include <string>

#include "console/error_number.h"
#include "datafile/result.h"

namespace tw {

struct DriveMap {
    // Host directory of each drive A..Z; empty where the drive does not exist.
    std::array<std::string, 26> hostDir{};
};

struct ResolvedPath {
    std::string hostPath;  // always below the drive's host directory (or that directory)
    bool exists = false;   // the last component was found on the host
};

// Resolves a DOS path on the host. The path starts with a drive letter and a
// colon; "\" and "/" separate components, empty ones are ignored, "." and
// ".." are resolved on the text and never climb above the drive's directory.
// Each component is looked up in its directory, exact name first, then
// ignoring the case of A-Z; its bytes 128-255 are taken as the code page 437
// characters they show, spelled in UTF-8 on the host. Every directory on the way must exist
// ("Path not found" otherwise); a last component that is not found keeps its
// name as written, so a file created there is named as the program shows it.
// The host path is built only from the drive's directory and names found in
// (or typed for) its directories, so it never leaves the drive.
Result<ResolvedPath> ResolveDosPath(const DriveMap& drives, const std::string& dosPath);

// The error number for a failed host call with errno `e`; `fallback` where
// the table has no row for it.
[[nodiscard]] ErrorNumber ErrorFromErrno(int e, ErrorNumber fallback);

}  // namespace tw
