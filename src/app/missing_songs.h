// --missing: the songs whose file the player would not find.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "datafile/drives.h"
#include "datafile/song_table.h"

namespace tw {

// The file a song names, as DOS would look for it: its file-name field
// without the blanks at its ends, with ".SNG" added unless its last
// component already has an extension. Nothing for a song that names no
// file: an empty field, "*NUL*" and the new file's eight asterisks.
[[nodiscard]] std::optional<std::string> SongFileSought(const std::string& song);

// "NAME:LINE: FILE.SNG not found" for each song whose file is not found,
// in the order of the table; `songLine` gives each song's line in the
// file. A name with a drive is looked up through the drives, one beginning
// with "\" on drive C: (where the player lives), any other in `directory`
// (a DOS path through the drives, or a host path).
[[nodiscard]] std::string MissingSongsReport(const SongTable& table,
                                             const std::array<long long, MaxSongs + 1>& songLine,
                                             const std::string& name, const DriveMap& drives,
                                             const std::string& directory);

}  // namespace tw
