#include "newfile/create_screen.h"

#include "console/frames.h"
#include "console/menu.h"
#include "datafile/data_file.h"
#include "datafile/default_data_file.h"
#include "dialogs/file_message.h"
#include "dialogs/selection_entries.h"

namespace tw {
namespace {

constexpr int CreateBaseLength = 8;
constexpr Box CreateFrame{6, 19, 40, 12, 11, 1};

void DrawCreateScreen(Console& con, const std::string& NewFilePath,
                      const std::string& NewFileName) {
    SetColor(con, 15, 0);
    ClearScreen(con);
    DrawTitledBox(con, CreateFrame);
    Locate(con, 7, 28);
    SetColor(con, 14);
    PrintLine(con, "Create an Ondix file");
    Locate(con, 9, 22);
    SetColor(con, 7);
    HotkeyItem(con, "Change ", "P", "ath. Current path:");
    Locate(con, 10, 22);
    SetColor(con, 10);
    PrintLine(con, NewFilePath);
    Locate(con, 12, 22);
    SetColor(con, 7);
    HotkeyItem(con, "Change ", "F", "ile. Current file:");
    Locate(con, 13, 22);
    SetColor(con, 10);
    PrintLine(con, NewFileName);
    Locate(con, 15, 22);
    HotkeyItem(con, "", "C", "reate an the empty file");
    Locate(con, 16, 22);
    HotkeyItem(con, "", "R", "eturn to the main menu");
}

// Writes the new file; false when nothing was written (the user kept an
// existing file, or the write failed and its message was shown).
bool WriteChosenFile(Console& con, const DriveMap& drives, const std::string& NewFilePath,
                     const std::string& NewFileName) {
    if (DataFileExists(drives, NewFilePath, NewFileName) && !AskReplaceFile(con)) return false;
    const Result<void, SaveError> written = WriteNewDataFile(drives, NewFilePath, NewFileName);
    if (!written.Ok()) {
        ShowFileMessage(con, SaveErrorMessage(written.Error(), false));
        return false;
    }
    return true;
}

}  // namespace

void CreateDataFile(Console& con, const DriveMap& drives) {
    std::string NewFilePath = DefaultDataPath;
    std::string NewFileName = DefaultDataFileName;
    FileNameCarry carry;
    // The screen is drawn again after each of its operations.
    RunMenu(con, [&] { DrawCreateScreen(con, NewFilePath, NewFileName); },
            {
                {"P",
                 [&] {
                     EnterDataPath(con, NewFilePath);
                     return AfterChoice::DrawAgain;
                 }},
                {"F",
                 [&] {
                     EnterDataFileName(con, NewFileName, CreateBaseLength, carry);
                     return AfterChoice::DrawAgain;
                 }},
                {"C",
                 [&] {
                     return WriteChosenFile(con, drives, NewFilePath, NewFileName)
                                ? AfterChoice::Leave
                                : AfterChoice::DrawAgain;
                 }},
                {"R", [] { return AfterChoice::Leave; }},
            });
}

}  // namespace tw
