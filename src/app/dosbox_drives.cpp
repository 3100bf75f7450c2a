/*
 * Turns a DOSBox configuration into the program's drive map, and prints such a map as text.
 * TakeDosboxDrives settles on one path, loads that file whole, has ReadDosboxMounts make drives
 * and warnings of it, and lays the drives already in `options` over them. The merged map then
 * replaces `options.drives`, so this has to run before the drives are used.
 */
#include "app/dosbox_drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "datafile/dosbox_config.h"
#include "datafile/open_file.h"
#include "datafile/safe_write.h"

namespace tw {
namespace {

// Reads the whole file at `path` into `text`: 0, or the errno of the
// failed call.
int ReadText(const std::string& path, std::string& text) {
    const OpenFile file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.fd, buffer, sizeof buffer);
        // A signal that comes before any data is no failure: the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        text.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

bool TakeDosboxDrives(CommandLine& options, std::ostream& err) {
    DosboxHost host;
    host.home = HomeDirectory();
    std::error_code ec;
    // With `ec` given, a failure doesn't throw; the directory is then left empty.
    host.currentDir = std::filesystem::current_path(ec).string();
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) host.xdgConfigHome = xdg;

    std::string path = options.dosboxConfig;
    if (path.empty()) path = FindDosboxConfig(host);
    if (path.empty()) {
        err << "tunewright: no DOSBox configuration found (looked in "
            << DosboxConfigDirectories(host) << ")\n";
        return false;
    }
    std::string text;
    if (const int error = ReadText(path, text); error != 0) {
        err << "tunewright: " << path << ": " << std::strerror(error) << "\n";
        return false;
    }
    DosboxDrives dosbox = ReadDosboxMounts(text, path, host);
    for (const std::string& warning : dosbox.warnings) err << "tunewright: " << warning << "\n";
    // An empty hostDir marks a letter that wasn't given. The offset goes along with its path: if
    // both sources have D:, index 3 takes the two values from `options`, never one from each.
    for (size_t i = 0; i < dosbox.drives.hostDir.size(); ++i)
        if (!options.drives.hostDir[i].empty()) {
            dosbox.drives.hostDir[i] = options.drives.hostDir[i];
            dosbox.drives.imageOffset[i] = options.drives.imageOffset[i];
        }
    options.drives = dosbox.drives;
    return true;
}

std::string DriveListing(const DriveMap& drives) {
    std::string listing;
    for (size_t i = 0; i < drives.hostDir.size(); ++i) {
        if (drives.hostDir[i].empty()) continue;
        // Index 0 is A, so index 2 gives "C:".
        listing += static_cast<char>('A' + i);
        listing += ":\t" + drives.hostDir[i] + "\n";
    }
    return listing;
}

}  // namespace tw
