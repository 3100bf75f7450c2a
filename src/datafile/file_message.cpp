/*
 * Shows a line of text in the message frame and waits for the user, either for a key after an
 * error tone or for a yes or no.
 */
#include "datafile/file_message.h"

#include "console/frames.h"
#include "console/menu.h"
#include "datafile/entry_frame.h"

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

bool AskReplaceFile(Console& con) {
    bool replace = false;
    // The drawing is handed over as a function, so RunMenu decides when it runs.
    RunMenu(con, [&] { DrawMessageFrame(con, 11, "File exists. Replace it (Y/N)?"); },
            {
                {"Y",
                 [&] {
                     // Only Y sets this; N and Esc leave it false.
                     replace = true;
                     return AfterChoice::Leave;
                 }},
                {"N", [] { return AfterChoice::Leave; }},
                {"\x1b", [] { return AfterChoice::Leave; }},  // Esc
            });
    return replace;
}

}  // namespace tw
