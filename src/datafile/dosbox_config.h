// DOSBox's own drive map: the mount and imgmount lines of the [autoexec]
// section of a DOSBox configuration file, and where DOSBox, DOSBox Staging
// and DOSBox-X keep that file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafile/drives.h"

namespace tw {

// What DOSBox started here would take its paths from.
struct DosboxHost {
    std::string home;           // "~" and "$HOME"
    std::string currentDir;     // a relative directory or image
    std::string xdgConfigHome;  // DOSBox Staging's place; empty: ~/.config
};

struct DosboxDrives {
    DriveMap drives;                    // only the drives the configuration mounts
    std::vector<std::string> warnings;  // "CONF:LINE: warning: ...", in the file's order
};

// Takes the drives from `config`, the text of a configuration file named
// `configName` in the warnings. Only the mount and imgmount lines of its
// [autoexec] sections count: "mount L DIR" maps L: to the directory DIR,
// "imgmount L IMAGE" to the disk image IMAGE, "mount -u L" and
// "imgmount -u L" remove L:, and a later mount of a letter replaces an
// earlier one. Their other options are passed over. A directory or image
// that does not exist, and a CD-ROM image, are left out with a warning.
DosboxDrives ReadDosboxMounts(std::string_view config, const std::string& configName,
                              const DosboxHost& host);

// The directories that FindDosboxConfig looks in, for the user to read.
std::string DosboxConfigDirectories(const DosboxHost& host);

// The first configuration file that exists of those that DOSBox, DOSBox
// Staging and DOSBox-X write on Linux, in that order and the newest version
// first within each; empty when there is none.
std::string FindDosboxConfig(const DosboxHost& host);

}  // namespace tw
