// Song tables and data files as the tests write and read them: the songs
// in order, from line 1.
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

// A data file of `n` lines, SONG1 to SONGn.
inline std::string Lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "SONG" + std::to_string(i) + "\r\n";
    return s;
}

}  // namespace tw::test
