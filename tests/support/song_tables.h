// Song tables as the tests write and read them: the songs in order, from
// line 1.
#pragma once

#include <string>
#include <vector>

#include "datafile/song_table.h"

namespace tw::test {

inline SongTable TableOf(const std::vector<std::string>& songs) {
    SongTable table;
    for (const std::string& s : songs) table.slot[static_cast<int>(++table.songCount)] = s;
    return table;
}

inline std::vector<std::string> SongsOf(const SongTable& table) {
    return {table.slot.begin() + 1, table.slot.begin() + 1 + static_cast<int>(table.songCount)};
}

}  // namespace tw::test
