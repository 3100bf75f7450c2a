// The song list's operations on the table alone, apart from any screen:
// what a row shows, how typed names and titles become a line, the line
// numbers each prompt accepts, removing and inserting lines, and where the
// page goes afterwards.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "datafile/song_table.h"

namespace tw {

// The file name a row shows: the first 8 characters of the line.
std::string ListFileNameOf(const std::string& line);
// The title a row shows: characters 9 to 38 of the line, leading blanks reduced.
std::string ListTitleOf(const std::string& line);
// Drops a leading blank, then more while the second character is a blank, so
// a title in the file's layout keeps one blank before its first letter.
std::string ReduceLeadingBlanks(std::string title);

// A typed file name as a line holds it: exactly 8 characters, upper case.
std::string NormalizeSongFileName(const std::string& typed);
// The line with a new file name (8 characters), four blanks and the old line
// from its 13th character on, so the title stays whole and in place.
std::string WithFileName(const std::string& line, const std::string& name);
// The line with the old first 8 characters (padded with blanks to 8), five
// blanks and a new title.
std::string WithTitle(const std::string& line, const std::string& title);
// What an empty entry of a new song stands for.
std::string OrPlaceholder(const std::string& typed);

// The line a typed number names, or nothing when the prompt refuses it: the
// number as typed is checked first, then rounded (halves to even), and the
// rounded line must lie within the prompt's limits.
// Edit and Delete: 1 <= n < N + 1 and n <= 88; the line within 1..N.
std::optional<int> PickSongLine(Console& con, float n, float songCount);
// Add: 1 <= n <= N + 1 with room left in the table; the line within 1..N+1.
std::optional<int> PickAddLine(Console& con, float n, float songCount);
// Move's source: 1 <= s <= N.
std::optional<int> PickMoveSource(Console& con, float s, float songCount);
// Move's target: 1 <= t < N + 2; the line within 1..N+1.
std::optional<int> PickMoveTarget(Console& con, float t, float songCount);

// Line `line` goes; the lines after it move up and the count drops by one.
void RemoveLine(SongTable& table, int line);
// The lines from `line` on move down one place and the count grows by one;
// `line` keeps its old text until the caller fills it.
void OpenGap(SongTable& table, int line);
void ExchangeLines(SongTable& table, int source, int target);
// The source's text replaces the target's and the source's place closes up;
// towards the end of the list this runs RemoveEmptyLines.
void OverwriteLine(SongTable& table, int source, int target);
// One pass over the lines as they were counted at its start, removing each
// empty line it finds; a line that has just moved into the place looked at
// is not looked at again.
void RemoveEmptyLines(SongTable& table);

// The page after a delete: the twelve lines above the deleted one.
float TopLineAfterDelete(int line);
// The page after an overwrite: from the source line, or the last page.
float TopLineAfterOverwrite(int source, float songCount);

// How the list answers a key as a paging key.
enum class PagingAnswer { Moved, Tone, NotPaging };
struct PagingStep {
    PagingAnswer answer;
    float topLine;  // the new topLine when Moved
};
// Up, PgUp, Down and PgDn by the paging rules; any other key, and a paging
// key that none of its rules takes, is NotPaging.
PagingStep PagingKey(const std::string& key, float topLine, float songCount);

}  // namespace tw
