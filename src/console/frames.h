// Double-line frames, menu items with a bright hotkey letter, and the
// two-note error sound that every screen shares.
#pragma once

#include <string_view>

#include "console/console.h"

namespace tw {

// A frame over rows row..row+height and columns column..column+width-1,
// its inside blanked. The titled one has a divider under its first inside
// row and leaves the colours at 15 on 1.
void DrawTitledBox(Console& con, float row, float column, float width, float height,
                   float foreground, float background);
void DrawBox(Console& con, float row, float column, float width, float height, float foreground,
             float background);

// A menu item at the cursor: `prefix` in the current colour, the hotkey in
// 15, the rest in 7 (with a line end when `endsRow`).
void HotkeyItem(Console& con, std::string_view prefix, std::string_view hotkey,
                std::string_view rest, bool endsRow = true);

void ErrorTone(Console& con);

}  // namespace tw
