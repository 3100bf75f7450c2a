#include "editor/add_song.h"

#include "console/frames.h"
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

// Opens the gap at `line` and fills it; `n` is the number as typed.
void AddAt(Console& con, EditingRun& run, int line, float n) {
    OpenGap(run.table, line);
    const std::string name = NormalizeSongFileName(OrPlaceholder(AskSongFileName(con, n)));
    run.ListFileNames[line] = name;
    const std::string title = OrPlaceholder(AskSongTitle(con, n));
    run.table.slot[line] = name + "     " + title;
    run.ListTitles[line] = " " + title;
}

}  // namespace

ListRedraw AddSong(Console& con, EditingRun& run) {
    ListRedraw after = ListRedraw::Legend;
    for (;;) {
        const float n = AskLineNumber(con, "Please type the number of the line to add:");
        if (n == 0) return after;
        if (const std::optional<int> line = PickAddLine(con, n, run.table.SongCount)) {
            AddAt(con, run, *line, n);
            return after;
        }
        ShowRefusal(con);
        after = ListRedraw::Frame;  // the message lies over the legend frame's top edge
    }
}

}  // namespace tw
