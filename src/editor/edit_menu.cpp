#include "editor/edit_menu.h"

#include <utility>

#include "console/frames.h"
#include "console/menu.h"
#include "datafile/data_file.h"
#include "datafile/emergency_save.h"
#include "dialogs/file_message.h"
#include "dialogs/selection_entries.h"
#include "editor/editing_run.h"
#include "editor/song_list.h"

namespace tw {
namespace {

constexpr int EditMenuBaseLength = 9;
constexpr Box EditMenuFrame{4, 17, 47, 14, 11, 1};

void DrawEditMenu(Console& con, const EditingRun& run) {
    SetColor(con, 15, 0);
    ClearScreen(con);
    DrawTitledBox(con, EditMenuFrame);
    const MenuLine lines[] = {
        {5, 36, 14, "Edit Menu"},
        {7, 22, 11, "Current path for file to be edited:"},
        {8, 20, 10, run.dataPath},
        {10, 27, 11, "Current file to be edited: "},
        {11, 33, 10, run.dataFileName},
        {13, 27, KeepColour, "", "A", "ccept current path & file"},
        {14, 27, KeepColour, "Change ", "P", "ath"},
        {15, 27, KeepColour, "Change ", "D", "ata file"},
        {16, 27, KeepColour, "", "R", "eturn to the main menu"},
    };
    DrawMenuLines(con, lines);
}

// Loads the chosen file and runs the song list on it. A failed load keeps
// the table as it was, so nothing is lost over a mistyped name.
void AcceptDataFile(Console& con, EditingRun& run) {
    const LoadResult result = LoadSongTable(run.table, *run.drives, run.dataPath, run.dataFileName,
                                            [&con] { CheckForStop(con); });
    if (!result.Ok()) {
        ShowFileMessage(con, ErrorMessage(result.Error()));
        return;
    }
    run.hostPath = result.Value().hostPath;
    run.savedHash = ContentHash(run.table);
    run.onDisk = result.Value().onDisk;
    run.dropsSongs = result.Value().truncated;
    if (result.Value().truncated) ShowFileMessage(con, "Only the first 88 songs were loaded");
    SetColor(con, 15, 0);
    ClearScreen(con);
    run.topLine = 1;
    SongListScreen(con, run);
}

// The menu is drawn again after each of its operations.
void RunEditMenu(Console& con, EditingRun& run) {
    RunMenu(con, [&] { DrawEditMenu(con, run); },
            {
                {"A",
                 [&] {
                     AcceptDataFile(con, run);
                     return AfterChoice::DrawAgain;
                 }},
                {"P",
                 [&] {
                     EnterDataPath(con, run.dataPath);
                     return AfterChoice::DrawAgain;
                 }},
                {"D",
                 [&] {
                     EnterDataFileName(con, run.dataFileName, EditMenuBaseLength, run.carry);
                     return AfterChoice::DrawAgain;
                 }},
                {"R", [] { return AfterChoice::Leave; }},
            });
}

}  // namespace

void EditDataFile(Console& con, const DriveMap& drives) {
    EditingRun run;
    run.drives = &drives;
    try {
        RunEditMenu(con, run);
    } catch (const ProgramExit& exit) {
        // The program is ending: a loaded table goes with the end, so that
        // its changes not saved can still be kept.
        if (run.hostPath.empty()) throw;
        throw ExitWithEditedTable{exit,
                                  {std::move(run.table), std::move(run.hostPath), run.savedHash}};
    }
}

}  // namespace tw
