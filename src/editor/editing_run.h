// Everything one run of the edit menu holds: the chosen file, the song table
// and the list screen's page. Set to its defaults at each entry.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "datafile/default_data_file.h"
#include "datafile/disk_fingerprint.h"
#include "datafile/drives.h"
#include "datafile/file_name_rules.h"
#include "datafile/song_table.h"

namespace tw {

struct EditingRun {
    const DriveMap* drives = nullptr;
    std::string dataPath = DefaultDataPath;
    std::string dataFileName = DefaultDataFileName;
    FileNameCarry carry;  // base and extension carried between name entries
    SongTable table;
    // The data file the table was last loaded from (empty before the first
    // load) and the ContentHash of the table as last loaded or saved.
    std::string hostPath;
    std::size_t savedHash = 0;
    // What the data file held when it was last loaded or saved, and whether
    // the table holds fewer songs than the file it was loaded from (until a
    // save has written it so).
    DiskFingerprint onDisk;
    bool dropsSongs = false;
    float topLine = 1;
    std::array<std::string, MaxSongs + 2> listFileNames{};
    std::array<std::string, MaxSongs + 2> listTitles{};
};

}  // namespace tw
