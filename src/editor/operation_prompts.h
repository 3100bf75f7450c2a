// The two prompts the list's operations share: a line number asked in the
// red frame, and a song's new file name or title asked in the magenta one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/frames.h"

namespace tw {

// The red frame over the legend that line numbers are asked in.
constexpr Box LineNumberFrame{20, 15, 54, 2, 12, 0};

// LineNumberFrame, then `prompt` and the number entry at row 21, column 17
// in bright white on black; the cursor goes to the next row.
float AskLineNumber(Console& con, std::string_view prompt);

// A magenta frame over rows 20-22, then the question about song `number`, the
// number as typed and ":" at row 21, column 10 in yellow, and the entry in
// bright white. Edit and Add ask the same two.
std::string AskSongFileName(Console& con, float number);
std::string AskSongTitle(Console& con, float number);

// Asks with `ask` until `takes` accepts the entry, with ErrorTone before
// each new asking; gives the accepted entry.
std::string AskUntilTaken(Console& con, const std::function<std::string()>& ask,
                          const std::function<bool(const std::string&)>& takes);

}  // namespace tw
