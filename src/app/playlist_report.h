// The playlist from a shell, without the screen: --list prints the songs,
// --check tells what a save would change in the file, --fix makes that save,
// --sort saves the songs in order, --missing tells the songs whose files are
// not there and --new-from writes a new file from a directory of songs.
// They read and write through the same reader and writer as the screens.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "datafile/drives.h"
#include "datafile/read_log.h"
#include "datafile/song_table.h"

namespace tw {

enum class PlaylistCommand { List, ListJson, Check, Fix, SortByFileName, SortByTitle, Missing };

// A song's file name and title as the list shows them, without the blanks
// at their ends.
[[nodiscard]] std::string ShownFileName(const std::string& song);
[[nodiscard]] std::string ShownTitle(const std::string& song);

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
// go to `err`. The exit status: 0 done (--check and --missing: nothing to
// report), 1 a report (--check: a save would change the file; --missing:
// songs whose files are not there; --fix and --sort: a file they must leave
// as it is, or one another program changed while they were saving it), 2 a
// file that can't be read or written (also one a save holds locked past 2 s).
int RunPlaylistCommand(PlaylistCommand command, const std::string& file, const DriveMap& drives,
                       std::ostream& out, std::ostream& err);

// The same on the data file's bytes from `in` (FILE "-": standard input,
// a pipe too), named "-" in its lines. --list, --list --json and --check
// only: the others, which write the file or look in its directory, are
// refused with status 2 before anything is read.
int RunPlaylistCommandOnInput(PlaylistCommand command, std::istream& in, std::ostream& out,
                              std::ostream& err);

// Writes a new data file `file` (as the other commands name it) holding the
// song files of `songDirectory` (a DOS path through the drives, or a host
// path), by the same save as Create; an existing file only with `replace`.
// Song files that DOS can't name, and those after the 88th, are told on
// `err`. The exit status: 0 written, 1 the file exists (nothing written) or
// songs were left out after the 88th, 2 a directory or file that can't be
// read or written. FILE "-" is refused with status 2.
int RunNewFromCommand(const std::string& songDirectory, bool replace, const std::string& file,
                      const DriveMap& drives, std::ostream& err);

}  // namespace tw
