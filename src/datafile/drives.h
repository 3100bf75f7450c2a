// DOS drive letters mapped onto host directories.
#pragma once

#include <array>
#include <string>

namespace tw {

struct DriveMap {
    // Host directory of each drive A..Z; empty where the drive does not exist.
    std::array<std::string, 26> hostDir{};
};

}  // namespace tw
