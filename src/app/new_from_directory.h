// --new-from: a new data file holding one song for each song file of a
// directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datafile/song_table.h"

namespace tw {

// True for a host file name ending in ".SNG", in any case.
[[nodiscard]] bool HasSongExtension(const std::string& hostName);
// The base of the DOS name of a song file, in upper case and code page 437:
// the host name before ".SNG" when it is 1 to 8 characters that DOS allows
// in a name (letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~ and the
// characters of bytes 128-255). Nothing for any other name.
[[nodiscard]] std::optional<std::string> DosSongBase(const std::string& hostName);
// The line a new file holds for a song: the base as the file-name field,
// padded to 8, five blanks, and the base again as the title to change.
[[nodiscard]] std::string NewSongLine(const std::string& base);

struct SongsFromFiles {
    SongTable table;  // the first 88 song files, in the order of their DOS names
    std::vector<std::string> notDosNames;  // song files whose names DOS cannot hold
    std::vector<std::string> leftOut;      // song files after the 88th
};
// The songs of the files named `hostNames`; names without the song
// extension are passed over.
[[nodiscard]] SongsFromFiles SongsOfFiles(const std::vector<std::string>& hostNames);

}  // namespace tw
