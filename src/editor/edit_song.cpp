#include "editor/edit_song.h"

#include <optional>

#include "console/frames.h"
#include "console/line_entry.h"
#include "console/menu.h"
#include "editor/list_geometry.h"
#include "editor/operation_prompts.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

constexpr Box SongNumberFrame{20, 15, 60, 2, 12, 0};

float AskSongNumber(Console& con) {
    DrawBox(con, SongNumberFrame);
    // The legend's bottom edge and its D and A items, drawn afresh over
    // whatever an earlier "Redo from start" left there.
    SetColor(con, LegendFrame.foreground, LegendFrame.background);
    Locate(con, LegendFrame.Extent().bottom, LegendFrame.column + 1);
    PrintText(con, std::string(67, '\xCD'));
    SetColor(con, 15, 1);
    Locate(con, 21, 8);
    HotkeyItem(con, "", "D", "elete");
    Locate(con, 22, 8);
    HotkeyItem(con, "", "A", "dd");
    Locate(con, 21, 17);
    SetColor(con, 15, 0);
    PrintText(con, "Please type in the number of the song to edit:");
    return InputNumber(con, "", false);
}

void DrawSubMenu(Console& con, const EditingRun& run, int line) {
    SetColor(con, 7, 1);  // "Change " in grey on blue
    Locate(con, 20, 8);
    HotkeyItem(con, "Change ", "F", "ilename   ");
    Locate(con, 21, 8);
    HotkeyItem(con, "Change ", "T", "itle      ");
    Locate(con, 22, 8);
    HotkeyItem(con, "Change ", "B", "oth         ");
    const std::string blanks(45, ' ');
    Locate(con, 20, 33);
    PrintText(con, blanks);
    Locate(con, 21, 33);
    PrintText(con, blanks);
    Locate(con, 20, 25);
    SetColor(con, 14);
    PrintText(con, "Current Filename: ");
    SetColor(con, 11);
    PrintText(con, run.ListFileNames[line]);
    Locate(con, 21, 25);
    SetColor(con, 14);
    PrintText(con, "Current Title:");
    SetColor(con, 11);
    PrintText(con, run.ListTitles[line]);
    Locate(con, 22, 25);
    HotkeyItem(con, "", "R", "eturn to menu" + std::string(39, ' '));
}

void ChangeFileName(Console& con, EditingRun& run, int line, float n) {
    const std::string typed = AskSongFileName(con, n);
    if (typed.empty()) return;
    const std::string name = NormalizeSongFileName(typed);
    run.ListFileNames[line] = name;
    run.table.slot[line] = WithFileName(run.table.slot[line], name);
}

void ChangeTitle(Console& con, EditingRun& run, int line, float n) {
    const std::string typed = AskSongTitle(con, n);
    if (typed.empty()) return;
    run.table.slot[line] = WithTitle(run.table.slot[line], typed);
    run.ListTitles[line] = " " + typed;
}

}  // namespace

ListRedraw EditSong(Console& con, EditingRun& run) {
    float n = 0;
    int line = 0;
    for (;;) {
        n = AskSongNumber(con);
        if (n == 0) return ListRedraw::Legend;
        if (const std::optional<int> picked = PickSongLine(con, n, run.table.SongCount)) {
            line = *picked;
            break;
        }
        ErrorTone(con);
    }
    // The song's own values, also when it is not on the page.
    run.ListFileNames[line] = ListFileNameOf(run.table.slot[line]);
    run.ListTitles[line] = ListTitleOf(run.table.slot[line]);
    RunMenu(con, [&] { DrawSubMenu(con, run, line); },
            {
                {"F",
                 [&] {
                     ChangeFileName(con, run, line, n);
                     return AfterChoice::DrawAgain;
                 }},
                {"T",
                 [&] {
                     ChangeTitle(con, run, line, n);
                     return AfterChoice::DrawAgain;
                 }},
                {"B",
                 [&] {
                     ChangeFileName(con, run, line, n);
                     ChangeTitle(con, run, line, n);
                     return AfterChoice::DrawAgain;
                 }},
                {"R", [] { return AfterChoice::Leave; }},
            });
    return ListRedraw::Frame;
}

}  // namespace tw
