#include "app/song_directory.h"

#include <algorithm>
#include <cerrno>

#include "datafile/data_file.h"

namespace tw {
namespace {

// A directory as a DOS path: a host directory becomes drive A: of a map of
// its own, so both kinds are looked up by the same rules.
struct DosDirectory {
    DriveMap drives;
    std::string path;
};

DosDirectory AsDosDirectory(const DriveMap& drives, const std::string& dir) {
    if (IsDosPath(dir)) return {drives, dir};
    DosDirectory own;
    own.drives.hostDir[0] = dir.empty() ? "." : dir;
    own.path = "A:";
    return own;
}

}  // namespace

bool IsDosPath(const std::string& path) {
    const char letter = path.empty() ? '\0' : static_cast<char>(path[0] & ~0x20);
    return path.size() >= 2 && letter >= 'A' && letter <= 'Z' && path[1] == ':';
}

Result<std::vector<std::string>> FilesInDirectory(const DriveMap& drives, const std::string& dir) {
    const DosDirectory d = AsDosDirectory(drives, dir);
    const Result<ResolvedPath> found = ResolveDosPath(d.drives, d.path);
    if (!found.Ok()) return found.Error();
    const Result<std::vector<DirectoryEntry>> entries = ListDosDirectory(d.drives, d.path);
    if (!entries.Ok()) return entries.Error();
    // An image holds files and directories only; on the host a pipe or a
    // link to nothing is no song file either.
    const bool inImage = found.Value().inImage.has_value();
    std::vector<std::string> names;
    for (const DirectoryEntry& e : entries.Value())
        if (!e.isDirectory && (inImage || HostFileExists(found.Value().hostPath + "/" + e.name)))
            names.push_back(e.name);
    return names;
}

bool FileFoundIn(const DriveMap& drives, const std::string& dir, const std::string& dosName) {
    const DosDirectory d = AsDosDirectory(drives, dir);
    return DosFileExists(d.drives, d.path + "\\" + dosName);
}

}  // namespace tw
