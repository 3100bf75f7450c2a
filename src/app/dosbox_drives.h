// The drives of --dosbox: DOSBox's own mounts, with those of --drive over
// them, and the listing that --drives prints.
#pragma once

#include <ostream>
#include <string>

#include "app/command_line.h"

namespace tw {

// Reads the configuration file of `options.dosboxConfig` (or, when that is
// empty, the one DOSBox itself would read) and makes its mounts the drives,
// keeping each drive that --drive gave. Its warnings go to `err`, each as
// "tunewright: CONF:LINE: warning: ...". False, with the reason on `err`,
// when there is no configuration to read.
bool TakeDosboxDrives(CommandLine& options, std::ostream& err);

// One "L:<tab>host path" line for each drive, in the order of the letters.
std::string DriveListing(const DriveMap& drives);

}  // namespace tw
