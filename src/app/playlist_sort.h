// --sort: the songs in the order of their file names or of their titles.
#pragma once

#include <string>

#include "datafile/song_table.h"

namespace tw {

enum class SortField { FileName, Title };

// What a song is sorted by: its file name or its title as the list shows
// them, without the blanks at their ends, with a-z as A-Z, so that keys
// compare by byte value otherwise.
[[nodiscard]] std::string SortKey(const std::string& song, SortField by);
// The table with its songs in the order of their keys; songs with equal
// keys keep their order.
[[nodiscard]] SongTable SortedTable(const SongTable& table, SortField by);

}  // namespace tw
