/*
 * Runs the menu on which the user chooses a path and a file name and has a new data file written
 * there. CreateDataFile holds both strings for as long as the menu runs; its choices and the
 * drawing callback share them by reference, so an edit shows at the next redraw. WriteChosenFile
 * does the writing, and its result decides whether the menu ends.
 */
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

void DrawCreateScreen(Console& con, const std::string& newFilePath,
                      const std::string& newFileName) {
    SetColor(con, 15, 0);
    ClearScreen(con);
    DrawTitledBox(con, CreateFrame);
    const MenuLine lines[] = {
        {7, 28, 14, "Create an Ondix file"},
        {9, 22, 7, "Change ", "P", "ath. Current path:"},
        {10, 22, 10, newFilePath},
        {12, 22, 7, "Change ", "F", "ile. Current file:"},
        {13, 22, 10, newFileName},
        {15, 22, KeepColour, "", "C", "reate an the empty file"},
        {16, 22, KeepColour, "", "R", "eturn to the main menu"},
    };
    DrawMenuLines(con, lines);
}

// Writes the new file; false when nothing was written (the user kept an
// existing file, or the write failed and its message was shown).
bool WriteChosenFile(Console& con, const DriveMap& drives, const std::string& newFilePath,
                     const std::string& newFileName) {
    // The question comes only when the file exists, and before the write, so a refusal leaves the
    // old file untouched.
    if (DataFileExists(drives, newFilePath, newFileName) && !AskReplaceFile(con)) return false;
    const Result<void, SaveError> written = WriteNewDataFile(drives, newFilePath, newFileName);
    if (!written.Ok()) {
        // Shown before returning, because false makes the menu draw again and that clears the
        // screen.
        ShowFileMessage(con, SaveErrorMessage(written.Error(), false));
        return false;
    }
    return true;
}

}  // namespace

void CreateDataFile(Console& con, const DriveMap& drives) {
    // Both start from the defaults on each call; nothing chosen on an earlier visit is kept.
    std::string newFilePath = DefaultDataPath;
    std::string newFileName = DefaultDataFileName;
    // Declared outside the choices so that repeated name entries share one object.
    FileNameCarry carry;
    // The screen is drawn again after each of its operations.
    RunMenu(con, [&] { DrawCreateScreen(con, newFilePath, newFileName); },
            {
                {"P",
                 [&] {
                     EnterDataPath(con, newFilePath);
                     return AfterChoice::DrawAgain;
                 }},
                {"F",
                 [&] {
                     EnterDataFileName(con, newFileName, CreateBaseLength, carry);
                     return AfterChoice::DrawAgain;
                 }},
                {"C",
                 [&] {
                     // After a refusal or a failed write the path and name stay as entered, ready
                     // to be changed and tried again.
                     return WriteChosenFile(con, drives, newFilePath, newFileName)
                                ? AfterChoice::Leave
                                : AfterChoice::DrawAgain;
                 }},
                {"R", [] { return AfterChoice::Leave; }},
            });
}

}  // namespace tw
