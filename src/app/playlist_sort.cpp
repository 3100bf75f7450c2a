/*
 * Sorts a copy of a song table by upper-cased keys, which are worked out anew for each comparison.
 */
#include "app/playlist_sort.h"

#include <algorithm>

#include "app/playlist_report.h"
#include "console/console.h"

namespace tw {

std::string SortKey(const std::string& song, SortField by) {
    return UpperCase(by == SortField::FileName ? ShownFileName(song) : ShownTitle(song));
}

SongTable SortedTable(const SongTable& table, SortField by) {
    SongTable sorted = table;
    // Songs start at slot 1: a count of 3 sorts slots 1 to 3 and leaves the others alone.
    const auto first = sorted.slot.begin() + 1;
    std::stable_sort(first, first + static_cast<int>(table.songCount),
                     [by](const std::string& a, const std::string& b) {
                         return SortKey(a, by) < SortKey(b, by);
                     });
    return sorted;
}

}  // namespace tw
