// Reading and writing the data file. Each operation that can fail answers
// with a Result carrying the error number of the failure.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/result.h"
#include "datafile/disk_fingerprint.h"
#include "datafile/drives.h"
#include "datafile/read_log.h"
#include "datafile/safe_write.h"
#include "datafile/song_table.h"

namespace tw {

struct LoadedTable {
    bool truncated = false;  // the file held more than 88 items
    // The file as found on the host (when read from one); for a file inside
    // a disk image, its name beside the image (where an emergency save goes).
    std::string hostPath;
    DiskFingerprint onDisk = {};  // what the file held (when read from one)
    // The file's line each song's item begins on, slot i at [i], counted as
    // the read log counts lines.
    std::array<long long, MaxSongs + 1> songLine{};
};
using LoadResult = Result<LoadedTable>;

// The data file's full DOS name: the directory, one backslash, the file
// name (the backslash is inserted also after a directory ending in one).
[[nodiscard]] std::string DataFileFullName(const std::string& directory,
                                           const std::string& fileName);

// The item reader on bytes already in memory: empties the table, fills
// slots 1.. and sets songCount; stops after the 89th item. With a log, it
// also notes what a save would change (read_log.h).
LoadResult ParseDataFile(std::string_view bytes, SongTable& table, ReadLog* log = nullptr);
// The bytes a save writes for the table, as pieces that point into the
// table and into constant text: no song is copied for a save.
[[nodiscard]] BytePieces DataFilePieces(const SongTable& table);
// The same bytes joined.
[[nodiscard]] std::string FormatDataFile(const SongTable& table);
// False for a song that no line of the file can hold so that it loads back
// as that one song: one holding a double quote, which cannot be quoted, and
// also a comma or line end that splits it, or a blank or tab at its start
// or a blank at its end that the reader drops. (Bytes 0 and 26 aside: the
// reader drops the one and ends at the other wherever they stand.)
[[nodiscard]] bool FileCanHoldSong(std::string_view song);
// True when a save writes the song between double quotes: the reader would
// not give it back as it stands, and it holds no double quote itself.
[[nodiscard]] bool SaveQuotes(std::string_view song);
// What a save writes before and after one song (before its line end), so
// that the reader gives it back as that song whenever FileCanHoldSong holds.
struct WrittenAround {
    std::string_view before, after;
};
[[nodiscard]] WrittenAround WrittenAroundSong(std::string_view song);
// True when the host path names a regular file (a directory, a pipe or a
// link to nothing is none): only a file has content to lose, and the write
// refuses a directory by itself.
[[nodiscard]] bool HostFileExists(const std::string& hostPath);
// The same for a file named by its DOS path, through the drives (inside a
// disk image too).
[[nodiscard]] bool DosFileExists(const DriveMap& drives, const std::string& dosPath);

// Reads the named file into `table`; on failure the table is left as it was.
// The file is read a chunk at a time and no further than the 89th item,
// under a shared lock (file_lock.h: "Permission denied" when a save holds
// it past 2 s); `check` runs after each chunk and while the lock is waited
// for.
LoadResult LoadSongTable(SongTable& table, const DriveMap& drives, const std::string& dataPath,
                         const std::string& dataFileName, const ReadCheck& check = {});
// The same load on a file named by its full DOS path, with the read log.
LoadResult LoadDosFile(SongTable& table, const DriveMap& drives, const std::string& dosPath,
                       ReadLog* log = nullptr, const ReadCheck& check = {});
// The same load on a file named by its host path (as a shell gives it).
LoadResult LoadHostFile(SongTable& table, const std::string& hostPath, ReadLog* log = nullptr,
                        const ReadCheck& check = {});
// Save and create replace the file's content so that a failure leaves the
// old file, the new one, or the old bytes in a backup that the error names
// (see ReplaceFileContent in safe_write.h for the lock and `expected`). A
// save gives the fingerprint of what the file now holds.
Result<DiskFingerprint, SaveError> SaveSongTable(const SongTable& table, const DriveMap& drives,
                                                 const std::string& dataPath,
                                                 const std::string& dataFileName,
                                                 const DiskFingerprint* expected = nullptr,
                                                 const ReadCheck& check = {});
// The same save to a file named by its full DOS path.
Result<void, SaveError> SaveDosFile(const SongTable& table, const DriveMap& drives,
                                    const std::string& dosPath,
                                    const DiskFingerprint* expected = nullptr);
// The same save to a file named by its host path.
Result<void, SaveError> SaveHostFile(const SongTable& table, const std::string& hostPath,
                                     const DiskFingerprint* expected = nullptr);
Result<void, SaveError> WriteNewDataFile(const DriveMap& drives, const std::string& directory,
                                         const std::string& fileName);
// True when the name leads to a file whose content a write would replace
// (create asks before that).
[[nodiscard]] bool DataFileExists(const DriveMap& drives, const std::string& directory,
                                  const std::string& fileName);
// Whether the named file still holds what `fingerprint` recorded. A name
// that no longer resolves counts as AsLastSeen: the save then reports why.
// A host file read and found the same gives the fingerprint its stamp
// (CompareWithDisk).
[[nodiscard]] DiskState DataFileState(const DriveMap& drives, const std::string& dataPath,
                                      const std::string& dataFileName, DiskFingerprint& fingerprint,
                                      const ReadCheck& check);
// The fingerprint of all that the named file holds now; nothing when there
// is no file to read.
[[nodiscard]] std::optional<DiskFingerprint> DataFileFingerprint(const DriveMap& drives,
                                                                 const std::string& dataPath,
                                                                 const std::string& dataFileName,
                                                                 const ReadCheck& check);

}  // namespace tw
