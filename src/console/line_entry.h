// Line entry: the "? " prompt, a one-line editor on the screen model, and
// taking one text or number item from the typed line.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace tw {

// The longest entry; a key that would make it longer is refused with a beep.
constexpr int MaxEntryLength = 255;

// Writes `prompt` and "? ", lets the user edit a line, and returns its one
// text item, asking again after "Redo from start" until there is one. With
// `lineEnd` a line end follows the entry.
std::string InputText(Console& con, std::string_view prompt, bool lineEnd);
// As InputText, for one number (a 32-bit float).
float InputNumber(Console& con, std::string_view prompt, bool lineEnd);

// The editor alone: edits a line starting at the cursor until Enter and
// returns it whole. The cursor is left where the edit position was.
// Ctrl+C ends the program with "*Break*".
std::string EditLine(Console& con);

}  // namespace tw
