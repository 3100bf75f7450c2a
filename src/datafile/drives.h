// DOS drive letters mapped onto host directories or FAT disk images, and
// DOS paths such as C:\ONDIX\JUKEBOX.DAT resolved to host paths or to
// files inside an image.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/error_number.h"
#include "console/result.h"

namespace tw {

struct DriveMap {
    // Host directory of each drive A..Z, or the image file of a drive that
    // is a disk image; empty where the drive does not exist.
    std::array<std::string, 26> hostDir{};
    // For a drive that is a disk image: where its FAT file system starts in
    // the image file, in bytes (disk_image.h).
    std::array<std::optional<std::uint64_t>, 26> imageOffset{};
};

// A file or directory inside the FAT file system of a disk image.
struct ImageFile {
    std::string image;         // the image file on the host
    std::uint64_t offset = 0;  // where its file system starts
    std::string path;          // "/ONDIX/JUKEBOX.DAT", as the image names it ("/": the root)
};

struct ResolvedPath {
    // On a host drive always below the drive's host directory (or that
    // directory); on an image drive the image file.
    std::string hostPath;
    bool exists = false;  // the last component was found
    // On an image drive: the file inside it. The host path is then the image.
    std::optional<ImageFile> inImage;
    bool isDirectory = false;  // what was found is a directory
};

// One name in a directory of a drive.
struct DirectoryEntry {
    std::string name;  // as the host or the image spells it
    bool isDirectory = false;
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
// On an image drive the same rules hold, with the names of the image's
// directories (listed through mtools, disk_image.h).
Result<ResolvedPath> ResolveDosPath(const DriveMap& drives, const std::string& dosPath);

// The names in the directory a DOS path leads to (on a host drive or in an
// image), in byte order, "." and ".." left out: "Path not found" when it
// leads to no directory.
Result<std::vector<DirectoryEntry>> ListDosDirectory(const DriveMap& drives,
                                                     const std::string& dosPath);

}  // namespace tw
