// FAT disk images as DOS drives: where an image's file system starts, and
// its files read, listed and written through mtools, which is started with
// an argument vector and an environment of its own (the user's mtools
// configuration has no say in what it does).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/result.h"
#include "datafile/drives.h"

namespace tw {

// What the program says, and the status it ends with, when a drive is a
// disk image and mtools cannot be started.
inline constexpr const char* MtoolsMissingMessage =
    "disk images need mtools (apt-get install mtools)";

// Where the FAT12/16/32 file system of host file `imagePath` starts: 0 for
// a floppy or superfloppy image (a boot sector at its start), the start of
// the first FAT partition (types 01, 04, 06, 0B, 0C, 0E) of a hard-disk
// image with an MBR partition table. Otherwise the reason, for a message:
// "not a FAT disk image", or the host's error when it cannot be read.
Result<std::uint64_t, std::string> FindFatVolume(const std::string& imagePath);

// Makes drive `letter` (A-Z, either case) the disk image `imagePath`
// (made absolute). The reason of FindFatVolume when the image cannot be
// used; the drive is then left as it was.
Result<void, std::string> MapImageDrive(DriveMap& drives, char letter,
                                        const std::string& imagePath);

// True when a drive of the map is a disk image.
[[nodiscard]] bool UsesDiskImages(const DriveMap& drives);
// True when the mtools programs are found on PATH.
[[nodiscard]] bool MtoolsFound();

// The entries of the directory `file.path` in the image; "Path not found"
// when there is no such directory.
Result<std::vector<DirectoryEntry>> ListImageDirectory(const ImageFile& file);
// The whole content of the file; "File not found" when it is not there.
Result<std::string> ReadImageFile(const ImageFile& file);
// Makes `bytes` the content of the file in the image held in host file
// `imageCopy` (which need not be `file.image`: a save writes into a copy),
// creating the file when it is not there. Not atomic: saves write a copy.
Result<void> WriteImageFile(const std::string& imageCopy, const ImageFile& file,
                            std::string_view bytes);

}  // namespace tw
