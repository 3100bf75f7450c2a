#include "editor/edit_song.h"

#include <functional>
#include <optional>
#include <string_view>

#include "console/frames.h"
#include "console/line_entry.h"
#include "console/menu.h"
#include "console/spill_repair.h"
#include "datafile/data_file.h"
#include "editor/list_geometry.h"
#include "editor/operation_prompts.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

constexpr Box SongNumberFrame{20, 15, 60, 2, 12, 0};
// What the sub-menu covers: rows 20-22, columns 8-77.
constexpr Area SubMenuArea{20, 8, 22, 77};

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

// As much of `text` as fits on the cursor's row: a long title would wrap
// over the rows below, or scroll the screen.
void PrintOnRow(Console& con, std::string_view text) {
    PrintText(con, text.substr(0, static_cast<size_t>(ScreenCols + 1 - con.col)));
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
    PrintOnRow(con, run.listFileNames[line]);
    Locate(con, 21, 25);
    SetColor(con, 14);
    PrintText(con, "Current Title:");
    SetColor(con, 11);
    PrintOnRow(con, run.listTitles[line]);
    Locate(con, 22, 25);
    HotkeyItem(con, "", "R", "eturn to menu" + std::string(39, ' '));
}

// Each step refuses an entry that would make a line the file cannot hold.
void ChangeFileName(Console& con, EditingRun& run, int line, float n) {
    std::string& song = run.table.slot[line];
    const std::string typed = AskUntilTaken(
        con, [&] { return AskSongFileName(con, n); },
        [&](const std::string& entry) {
            return entry.empty() ||
                   FileCanHoldSong(WithFileName(song, NormalizeSongFileName(entry)));
        });
    if (typed.empty()) return;
    const std::string name = NormalizeSongFileName(typed);
    run.listFileNames[line] = name;
    song = WithFileName(song, name);
}

void ChangeTitle(Console& con, EditingRun& run, int line, float n) {
    std::string& song = run.table.slot[line];
    const std::string typed = AskUntilTaken(
        con, [&] { return AskSongTitle(con, n); },
        [&](const std::string& entry) {
            return entry.empty() || FileCanHoldSong(WithTitle(song, entry));
        });
    if (typed.empty()) return;
    song = WithTitle(song, typed);
    run.listTitles[line] = " " + typed;
}

// Runs the entry steps of a sub-menu key. A long entry may run past the
// sub-menu's rows, and may even scroll the screen: whatever it left outside
// them is put back as it was, and the sub-menu draws over the rest.
AfterChoice EntrySteps(Console& con, const std::function<void()>& steps) {
    RunRepairingSpills(
        con, steps, [](int row, int col) { return SubMenuArea.Covers(row, col); },
        [&con](int row, int col, const Cell& before) { con.screen.At(row, col) = before; });
    return AfterChoice::DrawAgain;
}

}  // namespace

ListRedraw EditSong(Console& con, EditingRun& run) {
    float n = 0;
    int line = 0;
    for (;;) {
        n = AskSongNumber(con);
        if (n == 0) return ListRedraw::Legend;
        if (const std::optional<int> picked = PickSongLine(con, n, run.table.songCount)) {
            line = *picked;
            break;
        }
        ErrorTone(con);
    }
    // The song's own values, also when it is not on the page.
    run.listFileNames[line] = ListFileNameOf(run.table.slot[line]);
    run.listTitles[line] = ListTitleOf(run.table.slot[line]);
    RunMenu(con, [&] { DrawSubMenu(con, run, line); },
            {
                {"F", [&] { return EntrySteps(con, [&] { ChangeFileName(con, run, line, n); }); }},
                {"T", [&] { return EntrySteps(con, [&] { ChangeTitle(con, run, line, n); }); }},
                {"B",
                 [&] {
                     return EntrySteps(con, [&] {
                         ChangeFileName(con, run, line, n);
                         ChangeTitle(con, run, line, n);
                     });
                 }},
                {"R", [] { return AfterChoice::Leave; }},
            });
    return ListRedraw::Frame;
}

}  // namespace tw
