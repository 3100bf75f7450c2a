// Reading and writing the data file. Failures come back as the error numbers
// of the console's stop table (Err::...); 0 means success.
#pragma once

#include <string>
#include <string_view>

#include "datafile/drives.h"
#include "datafile/song_table.h"

namespace tw {

struct LoadResult {
    int error = 0;           // 0 or an error number
    bool truncated = false;  // the file held more than 88 items
    std::string hostPath;    // the file as found on the host
};

// The item reader on bytes already in memory: empties the table, fills
// slots 1.. and sets SongCount; stops after the 89th item.
LoadResult ParseDataFile(std::string_view bytes, SongTable& table);
// The bytes a save writes for the table.
std::string FormatDataFile(const SongTable& table);

LoadResult LoadSongTable(SongTable& table, const DriveMap& drives, const std::string& DataPath,
                         const std::string& DataFileName);
int SaveSongTable(const SongTable& table, const DriveMap& drives, const std::string& DataPath,
                  const std::string& DataFileName);
int WriteNewDataFile(const DriveMap& drives, const std::string& directory,
                     const std::string& fileName);
// True when the named file exists (create asks before replacing it).
bool DataFileExists(const DriveMap& drives, const std::string& directory,
                    const std::string& fileName);

}  // namespace tw
