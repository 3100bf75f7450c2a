// The playlist from a shell, without the screen: --list prints the songs,
// --check tells what a save would change in the file, --fix makes that save.
// They read and write through the same reader and writer as the screens.
#pragma once

#include <ostream>
#include <string>

#include "datafile/drives.h"
#include "datafile/read_log.h"
#include "datafile/song_table.h"

namespace tw {

enum class PlaylistCommand { List, ListJson, Check, Fix };

// What --check prints for a change.
[[nodiscard]] std::string ChangeReason(ReadChange change);
// "NAME:LINE: reason" lines, in the order of the file's lines, each reason
// once per line.
[[nodiscard]] std::string CheckReport(const std::string& name, const ReadLog& log);
// "N<TAB>FILE NAME<TAB>TITLE" lines, as the song list splits each song.
[[nodiscard]] std::string SongListText(const SongTable& table);
// The same as one JSON array, with the whole song as "text", written to
// `out` a piece at a time.
void WriteSongListJson(std::ostream& out, const SongTable& table);

// Runs the command on `file`, a host path, or when it is empty on the
// edit menu's default data file through `drives`. Messages about the file
// go to `err`. The exit status: 0 done (--check: nothing to report), 1 a
// report that a save would change the file (--fix: a file it must leave as
// it is, or one another program changed while it was being fixed), 2 a file
// that can't be read or written (also one a save holds locked past 2 s).
int RunPlaylistCommand(PlaylistCommand command, const std::string& file, const DriveMap& drives,
                       std::ostream& out, std::ostream& err);

}  // namespace tw
