#include "editor/song_list.h"

#include <functional>
#include <optional>

#include "console/frames.h"
#include "datafile/data_file.h"
#include "datafile/emergency_save.h"
#include "dialogs/file_message.h"
#include "editor/add_song.h"
#include "editor/delete_song.h"
#include "editor/edit_song.h"
#include "editor/list_geometry.h"
#include "editor/list_redraw.h"
#include "editor/move_song.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

constexpr char UpArrow = '\x18', DownArrow = '\x19';

void DrawLegend(Console& con) {
    struct Item {
        int row, col;
        std::string_view bright, grey;
    };
    static const std::string ReturnRest = "eturn to the edit menu" + std::string(39, ' ');
    const Item items[] = {
        {20, 8, "E", "dit    "},
        {21, 8, "D", "elete  "},
        {22, 8, "A", "dd     "},
        {20, 16, "M", "ove    "},
        {21, 16, "S", "ave   "},
        {22, 16, "R", ReturnRest},
        {UpIndicatorRow, IndicatorArrowColumn, std::string_view(&UpArrow, 1),
         " to move up in the list     "},
        {DownIndicatorRow, IndicatorArrowColumn, std::string_view(&DownArrow, 1),
         " to move down in the list   "},
    };
    SetColor(con, 15, 1);
    for (const Item& item : items) {
        Locate(con, item.row, item.col);
        HotkeyItem(con, "", item.bright, item.grey, false);
    }
    Locate(con, UpIndicatorRow, IndicatorKeyNames.left);
    PrintText(con, "PgUp to move up a page    ");
    Locate(con, DownIndicatorRow, IndicatorKeyNames.left);
    PrintText(con, "PgDn to move down a page  ");
}

void DrawIndicator(Console& con, int row, char arrow, std::string_view keyName, bool open) {
    SetColor(con, open ? 15 : 7, 1);
    Locate(con, row, IndicatorArrowColumn);
    PrintText(con, std::string_view(&arrow, 1));
    Locate(con, row, IndicatorKeyNames.left);
    PrintText(con, keyName);
}

void DrawPage(Console& con, EditingRun& run) {
    const float count = run.table.songCount;
    if (count < 12) run.topLine = 1;
    const float top = run.topLine;
    DrawIndicator(con, UpIndicatorRow, UpArrow, "PgUp", top > 1);
    DrawIndicator(con, DownIndicatorRow, DownArrow, "PgDn",
                  top < MaxSongs - 11 && top < count - 11);
    DrawBox(con, ListFrame);
    for (int k = 0; k <= 11; ++k) {
        const float i = top + static_cast<float>(k);
        const int line = ToInteger(con, i);
        run.listFileNames[line] = ListFileNameOf(run.table.slot[line]);
        run.listTitles[line] = ListTitleOf(run.table.slot[line]);
        Locate(con, 5 + k, 14);
        SetColor(con, 12);
        PrintNumber(con, i, false);
        Locate(con, 5 + k, 20);
        SetColor(con, 10);
        PrintText(con, run.listFileNames[line]);
        Locate(con, 5 + k, 30);
        SetColor(con, 11);
        PrintText(con, run.listTitles[line]);
    }
}

void Draw(Console& con, EditingRun& run, ListRedraw level) {
    switch (level) {
        case ListRedraw::Frame: DrawBox(con, LegendFrame); [[fallthrough]];
        case ListRedraw::Legend: DrawLegend(con); [[fallthrough]];
        case ListRedraw::Page: DrawPage(con, run);
    }
}

// Runs an operation that draws over the legend, and gives the level it
// asks for, widened to cover whatever its entries left on the screen.
ListRedraw RunOperation(Console& con, const std::function<ListRedraw()>& operation) {
    const ListRepaint repaint = RepaintAfter(con, operation);
    if (repaint.clearFirst) {
        SetColor(con, 15, 0);
        ClearScreen(con);
    }
    return repaint.level;
}

// Whether the data file holds other bytes than `expected` (what it held when
// it was last loaded or saved, or when the user agreed to replace it),
// other than the ones this save would write (a save whose rename was made
// but then failed put them there). A file read and found to hold `expected`
// gives it the file's stamp, so that the save's own check reads it no more.
bool ChangedOnDisk(const EditingRun& run, DiskFingerprint& expected, const ReadCheck& check) {
    auto holds = [&](DiskFingerprint& bytes) {
        return DataFileState(*run.drives, run.dataPath, run.dataFileName, bytes, check) ==
               DiskState::AsLastSeen;
    };
    if (holds(expected)) return false;
    DiskFingerprint written = FingerprintOf(DataFilePieces(run.table));
    return !holds(written);
}

// S: writes the table; a failure is shown, and the list stays as it was.
// Before it, the user is asked when the file on disk is no longer what was
// loaded or last saved (another program wrote it), and when songs past the
// 88th of the loaded file would go; N keeps the list as it is. A file that
// another program writes while the save runs replaces nothing, and the
// question comes again.
ListRedraw Save(Console& con, EditingRun& run) {
    const ReadCheck check = [&con] { CheckForStop(con); };
    // What the save may replace: nothing else than this (no check when the
    // user agreed to write a file that is gone).
    std::optional<DiskFingerprint> expected = run.onDisk;
    bool droppingAgreed = false;
    for (;;) {
        if (expected && ChangedOnDisk(run, *expected, check)) {
            if (!AskYesNo(con, "File changed on disk. Replace it (Y/N)?"))
                return ListRedraw::Legend;
            expected = DataFileFingerprint(*run.drives, run.dataPath, run.dataFileName, check);
        }
        if (run.dropsSongs && !droppingAgreed) {
            if (!AskYesNo(con, "Only 88 songs will be saved. Save (Y/N)?"))
                return ListRedraw::Legend;
            droppingAgreed = true;
        }
        const Result<DiskFingerprint, SaveError> saved =
            SaveSongTable(run.table, *run.drives, run.dataPath, run.dataFileName,
                          expected ? &*expected : nullptr, check);
        if (saved.Ok()) {
            run.savedHash = ContentHash(run.table);
            run.onDisk = saved.Value();
            run.dropsSongs = false;
            return ListRedraw::Legend;
        }
        if (saved.Error().changedOnDisk) continue;
        ShowFileMessage(con, SaveErrorMessage(saved.Error(), false));
        return ListRedraw::Frame;
    }
}

}  // namespace

void SongListScreen(Console& con, EditingRun& run) {
    run.topLine = 1;
    std::optional<ListRedraw> redraw = ListRedraw::Frame;
    for (;;) {
        if (redraw) Draw(con, run, *redraw);
        const std::string key = UpperCase(WaitKey(con));
        const PagingStep step = PagingKey(key, run.topLine, run.table.songCount);
        if (step.answer == PagingAnswer::Tone) {
            ErrorTone(con);
            redraw.reset();
            continue;
        }
        if (step.answer == PagingAnswer::Moved) {
            run.topLine = step.topLine;
            redraw = ListRedraw::Page;
            continue;
        }
        if (key == "E") {
            redraw = RunOperation(con, [&] { return EditSong(con, run); });
        } else if (key == "D") {
            redraw = RunOperation(con, [&] {
                DeleteSong(con, run);
                return ListRedraw::Legend;
            });
        } else if (key == "A") {
            redraw = RunOperation(con, [&] { return AddSong(con, run); });
        } else if (key == "M") {
            redraw = RunOperation(con, [&] {
                MoveSong(con, run);
                return ListRedraw::Legend;
            });
        } else if (key == "S") {
            redraw = Save(con, run);
        } else if (key == "R") {
            return;
        } else {
            redraw = ListRedraw::Legend;
        }
    }
}

}  // namespace tw
