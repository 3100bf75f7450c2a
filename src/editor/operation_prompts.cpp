/*
 * Draws the framed prompts and reads what is typed into them. AskSongFileName and AskSongTitle
 * differ only in the question they pass to AskSongText, while AskLineNumber hands back the number
 * unrounded for its callers to check. Nothing here changes the song table.
 */
#include "editor/operation_prompts.h"

#include "console/frames.h"
#include "console/line_entry.h"

namespace tw {

float AskLineNumber(Console& con, std::string_view prompt) {
    DrawBox(con, LineNumberFrame);
    Locate(con, 21, 17);
    SetColor(con, 15);
    return InputNumber(con, prompt, true);
}

namespace {

constexpr Box SongTextFrame{20, 8, 69, 2, 13, 1};

std::string AskSongText(Console& con, std::string_view question, float number) {
    DrawBox(con, SongTextFrame);
    Locate(con, 21, 10);
    SetColor(con, 14);
    PrintText(con, question);
    PrintNumber(con, number, false);
    PrintText(con, ":");
    SetColor(con, 15);
    return InputText(con, "", false);
}

}  // namespace

std::string AskSongFileName(Console& con, float number) {
    return AskSongText(con, "Please type the new filename for song number", number);
}

std::string AskSongTitle(Console& con, float number) {
    return AskSongText(con, "Please type the new title for song number", number);
}

// Only an accepted entry is returned, so the test must also accept whatever stands for giving up,
// as the edit steps do with an empty entry.
std::string AskUntilTaken(Console& con, const std::function<std::string()>& ask,
                          const std::function<bool(const std::string&)>& takes) {
    for (;;) {
        std::string entry = ask();
        if (takes(entry)) return entry;
        ErrorTone(con);
    }
}

}  // namespace tw
