// Double-line frames, menu items with a bright hotkey letter, and the
// two-note error sound that every screen shares.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace tw {

// Rows top..bottom and columns left..right of the screen (1-based, inclusive).
struct Area {
    int top, left, bottom, right;

    constexpr bool Covers(int row, int col) const {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
};

// Where a frame stands and its colours: rows row..row+height and columns
// column..column+width-1. Each screen names its frames once as constexpr
// boxes, so drawing and repainting agree on where they are.
struct Box {
    int row, column, width, height;
    int foreground, background;

    constexpr Area Extent() const { return {row, column, row + height, column + width - 1}; }
    // The same place in other colours.
    constexpr Box InColors(int otherForeground, int otherBackground) const {
        return {row, column, width, height, otherForeground, otherBackground};
    }
};

// A frame over rows row..row+height and columns column..column+width-1,
// its inside blanked. The titled one has a divider under its first inside
// row and leaves the colours at 15 on 1.
void DrawTitledBox(Console& con, float row, float column, float width, float height,
                   float foreground, float background);
void DrawBox(Console& con, float row, float column, float width, float height, float foreground,
             float background);
void DrawTitledBox(Console& con, const Box& box);
void DrawBox(Console& con, const Box& box);

// A menu item at the cursor: `prefix` in the current colour, the hotkey in
// 15, the rest in 7 (with a line end when `endsRow`).
void HotkeyItem(Console& con, std::string_view prefix, std::string_view hotkey,
                std::string_view rest, bool endsRow = true);

// One line of a screen drawn from a table: at `row`, `column`, `text` in
// the foreground `colour` (KeepColour: the one the line before left), and
// where it has a hotkey, the hotkey and `rest` as HotkeyItem writes them.
// Each line ends the row, as the screens' own PRINT statements did.
constexpr int KeepColour = -1;
struct MenuLine {
    int row, column;
    int colour;
    std::string_view text;
    std::string_view hotkey = {};
    std::string_view rest = {};
};
void DrawMenuLines(Console& con, std::span<const MenuLine> lines);

void ErrorTone(Console& con);

}  // namespace tw
