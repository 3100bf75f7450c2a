/*
 * Draws one line of text in the message frame, then waits for a key or for a Y/N choice. Nothing
 * here takes the frame away again, so the caller has to redraw what it covered.
 */
#include "dialogs/file_message.h"

#include "console/frames.h"
#include "console/menu.h"
#include "dialogs/entry_frame.h"

namespace tw {
namespace {

void DrawMessageFrame(Console& con, int foreground, const std::string& text) {
    DrawBox(con, MessageFrame);
    Locate(con, 21, 15);
    SetColor(con, foreground);
    PrintText(con, text);
    ShowScreen(con);
}

}  // namespace

void ShowFileMessage(Console& con, const std::string& message) {
    DrawMessageFrame(con, 15, message);
    ErrorTone(con);
    WaitKey(con);
}

bool AskYesNo(Console& con, const std::string& question) {
    bool yes = false;
    RunMenu(con, [&] { DrawMessageFrame(con, 11, question); },
            {
                {"Y",
                 [&] {
                     // Y, N and Esc all leave the menu the same way, so this flag alone tells Y
                     // from the other two.
                     yes = true;
                     return AfterChoice::Leave;
                 }},
                {"N", [] { return AfterChoice::Leave; }},
                {"\x1b", [] { return AfterChoice::Leave; }},  // Esc
            });
    return yes;
}

bool AskReplaceFile(Console& con) { return AskYesNo(con, "File exists. Replace it (Y/N)?"); }

}  // namespace tw
