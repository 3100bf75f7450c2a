/*
 * Asks for a path or a file name in the entry frame and changes the caller's string only once the
 * typed text has passed its check.
 */
#include "dialogs/selection_entries.h"

#include "console/frames.h"
#include "console/line_entry.h"
#include "dialogs/entry_frame.h"

namespace tw {
namespace {

std::string AskInEntryFrame(Console& con, const char* question) {
    DrawBox(con, EntryFrame);
    Locate(con, 21, 15);
    SetColor(con, 11);
    PrintText(con, question);
    SetColor(con, 15);
    return UpperCase(InputText(con, "", false));
}

}  // namespace

void EnterDataPath(Console& con, std::string& path) {
    const std::string typed = AskInEntryFrame(con, "Type Path:");
    if (typed.empty()) return;
    // The current path goes in with the typed text and is overwritten only when a normalized path
    // comes back.
    if (auto normalized = NormalizeDataPath(typed, path))
        path = *normalized;
    else
        ErrorTone(con);
}

void EnterDataFileName(Console& con, std::string& fileName, int baseLength, FileNameCarry& carry) {
    const std::string typed = AskInEntryFrame(con, "Type new filename:");
    if (typed.empty()) return;
    // A name names one file in the chosen directory, never a path.
    if (typed.find_first_of("\\/") != std::string::npos) {
        // Returning before NormalizeDataFileName leaves `fileName` as it was and `carry` out of
        // it.
        ErrorTone(con);
        return;
    }
    fileName = NormalizeDataFileName(typed, baseLength, carry);
}

}  // namespace tw
