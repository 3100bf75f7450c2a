#include "datafile/file_message.h"

#include "console/frames.h"

namespace tw {
namespace {

// The entry frame's place, in red on black so it reads as a message.
void DrawMessageFrame(Console& con, int foreground, const std::string& text) {
    DrawBox(con, 20, 13, 55, 2, 12, 0);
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
    DrawMessageFrame(con, 11, "File exists. Replace it (Y/N)?");
    for (;;) {
        const std::string key = UpperCase(WaitKey(con));
        if (key == "Y") return true;
        if (key == "N" || key == "\x1b") return false;
        ErrorTone(con);
    }
}

}  // namespace tw
