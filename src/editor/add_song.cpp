#include "editor/add_song.h"

#include "console/frames.h"
#include "datafile/data_file.h"
#include "editor/operation_prompts.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

void ShowRefusal(Console& con) {
    ErrorTone(con);
    Locate(con, 19, 12);
    SetColor(con, 12);
    PrintLine(con, "You cannot leave blank song numbers or have more than 88 songs");
    Pause(con, 1);
}

// Opens the gap at `line` and fills it; `n` is the number as typed. An
// entry that would make a line the file cannot hold is asked again: a file
// name already when the placeholder title would not make it right.
void AddAt(Console& con, EditingRun& run, int line, float n) {
    OpenGap(run.table, line);
    auto nameOf = [](const std::string& entry) {
        return NormalizeSongFileName(OrPlaceholder(entry));
    };
    auto lineOf = [](const std::string& name, const std::string& title) {
        return name + "     " + OrPlaceholder(title);
    };
    const std::string name = nameOf(AskUntilTaken(
        con, [&] { return AskSongFileName(con, n); },
        [&](const std::string& entry) { return FileCanHoldSong(lineOf(nameOf(entry), "")); }));
    run.listFileNames[line] = name;
    const std::string typedTitle = AskUntilTaken(
        con, [&] { return AskSongTitle(con, n); },
        [&](const std::string& entry) { return FileCanHoldSong(lineOf(name, entry)); });
    const std::string title = OrPlaceholder(typedTitle);
    run.table.slot[line] = lineOf(name, typedTitle);
    run.listTitles[line] = " " + title;
}

}  // namespace

ListRedraw AddSong(Console& con, EditingRun& run) {
    ListRedraw after = ListRedraw::Legend;
    for (;;) {
        const float n = AskLineNumber(con, "Please type the number of the line to add:");
        if (n == 0) return after;
        if (const std::optional<int> line = PickAddLine(con, n, run.table.songCount)) {
            AddAt(con, run, *line, n);
            return after;
        }
        ShowRefusal(con);
        after = ListRedraw::Frame;  // the message lies over the legend frame's top edge
    }
}

}  // namespace tw
