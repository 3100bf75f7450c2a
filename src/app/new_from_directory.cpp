/*
 * Turns a list of host file names into a song table. Names without the song extension are skipped,
 * the rest are converted to DOS bases, sorted by them and written as song lines. A name that can't
 * be converted and one that finds the table full go to separate lists, so the caller can tell of
 * each.
 */
#include "app/new_from_directory.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/cp437.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

constexpr std::string_view SongExtension = ".SNG";
constexpr std::string_view PunctuationInDosNames = "!#$%&'()-@^_`{}~";

// Lower case fails, so the text must be upper-cased first. Without the cast, bytes from 128 on
// would be negative where char is signed.
bool DosNameByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 128 || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           PunctuationInDosNames.find(c) != std::string_view::npos;
}

}  // namespace

bool HasSongExtension(const std::string& hostName) {
    return hostName.size() >= SongExtension.size() &&
           UpperCase(hostName.substr(hostName.size() - SongExtension.size())) == SongExtension;
}

std::optional<std::string> DosSongBase(const std::string& hostName) {
    if (!HasSongExtension(hostName)) return std::nullopt;
    const std::string hostBase = hostName.substr(0, hostName.size() - SongExtension.size());
    // The length is checked on the converted text, so an é, two bytes in UTF-8, counts as one of
    // the 8.
    const std::string base = UpperCase(Cp437FromUtf8(hostBase));
    // A character without a byte of its own is dropped by the conversion.
    if (base.empty() || base.size() > 8 || UpperCase(Utf8Pictures(base)) != UpperCase(hostBase) ||
        !std::all_of(base.begin(), base.end(), DosNameByte))
        return std::nullopt;
    return base;
}

std::string NewSongLine(const std::string& base) {
    return WithTitle(NormalizeSongFileName(base), base);
}

SongsFromFiles SongsOfFiles(const std::vector<std::string>& hostNames) {
    SongsFromFiles songs;
    std::vector<std::pair<std::string, std::string>> named;  // DOS base, host name
    for (const std::string& name : hostNames) {
        if (!HasSongExtension(name)) continue;
        if (const std::optional<std::string> base = DosSongBase(name))
            named.emplace_back(*base, name);
        else
            songs.notDosNames.push_back(name);
    }
    // Names with the same base, such as a.sng and A.SNG, keep their incoming order, and both take
    // a slot.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [base, name] : named) {
        const int count = static_cast<int>(songs.table.songCount);
        if (count == MaxSongs) {
            songs.leftOut.push_back(name);
            continue;
        }
        // Songs start at slot 1: with 87 songs held, the next goes to slot 88, the last.
        songs.table.slot[count + 1] = NewSongLine(base);
        songs.table.songCount = static_cast<float>(count + 1);
    }
    return songs;
}

}  // namespace tw
