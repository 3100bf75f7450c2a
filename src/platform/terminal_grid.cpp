/*
 * Translates the program's screen, cell by cell, into what the terminal is to show. ScreenGrid
 * builds a whole grid, and UpdateScreenGrid later patches that grid in place, so both need the
 * same look or old and new cells would disagree. Drawing, patching and the cursor share the
 * offsets of ScreenTop and ScreenLeft, which keeps them aligned. Screen rows and columns count
 * from 1, those of the grid from 0.
 */
#include "platform/terminal_grid.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"

namespace tw {

TerminalCell TerminalCellOf(const Cell& cell, const TerminalLook& look) {
    TerminalCell out;
    const int fg = ForegroundOf(cell.attr);
    const int bg = BackgroundOf(cell.attr);
    out.style.blink = BlinkOf(cell.attr);
    switch (look.colours) {
        case Colours::Sixteen:
            out.style.fg = PaletteIndex(fg);
            out.style.bg = PaletteIndex(bg);
            break;
        case Colours::EightAndBold:
            // Bit 3 of the foreground is its brightness: it is masked out of the colour number and
            // sent as bold, so foreground 12 is bold and 4 is not.
            out.style.fg = PaletteIndex(fg) & 7;
            out.style.bg = PaletteIndex(bg);
            out.style.bold = (fg & 8) != 0;
            break;
        case Colours::None:
            out.style.bold = (fg & 8) != 0;
            out.style.reverse = bg != 0;
            break;
    }
    const bool frame = LineDrawingLetter(cell.ch) != '\0';
    if (look.utf8 && !(frame && look.asciiFrames)) {
        out.ch = Cp437Picture(cell.ch);
        return out;
    }
    const char letter = look.asciiFrames ? '\0' : LineDrawingLetter(cell.ch);
    const size_t at = letter ? look.lineDrawing.find(letter) : std::string::npos;
    // The string holds letter and glyph in pairs, so a letter counts only at an even place with a
    // glyph after it: in "qqxx", x is found at 2 and its glyph read at 3.
    if (at != std::string::npos && at % 2 == 0 && at + 1 < look.lineDrawing.size()) {
        out.ch = static_cast<unsigned char>(look.lineDrawing[at + 1]);
        out.lineDrawing = true;
    } else {
        out.ch = static_cast<unsigned char>(AsciiStandIn(cell.ch));
    }
    return out;
}

// The odd spare row goes below: height 30 gives (30 - 25) / 2 = 2 rows above and 3 under. A
// smaller terminal gives 0.
int ScreenTop(int height) { return std::max(0, (height - ScreenRows) / 2); }
int ScreenLeft(int width) { return std::max(0, (width - ScreenCols) / 2); }

TerminalGrid ScreenGrid(const Screen& screen, int width, int height, const TerminalLook& look) {
    TerminalGrid grid(width, height, TerminalCellOf(Cell{}, look));
    const int top = ScreenTop(height);
    const int left = ScreenLeft(width);
    for (int r = 1; r <= ScreenRows && top + r - 1 < height; ++r)
        for (int c = 1; c <= ScreenCols && left + c - 1 < width; ++c)
            grid.At(top + r - 1, left + c - 1) = TerminalCellOf(screen.At(r, c), look);
    return grid;
}

ChangedRows UpdateScreenGrid(TerminalGrid& grid, const Screen& before, const Screen& after,
                             const std::bitset<ScreenRows>& rows, const TerminalLook& look) {
    ChangedRows changed(static_cast<size_t>(grid.height), 0);
    const int top = ScreenTop(grid.height);
    const int left = ScreenLeft(grid.width);
    const int cols = std::min(ScreenCols, grid.width - left);
    for (int r = 1; r <= ScreenRows && top + r - 1 < grid.height; ++r) {
        if (!rows[static_cast<size_t>(r - 1)]) continue;
        // Flagged before any cell is compared, so a flagged row may turn out unchanged.
        changed[static_cast<size_t>(top + r - 1)] = 1;
        // Stepping pointers along the row relies on its cells lying side by side; `cols` stops
        // them at the grid's right edge.
        const Cell* was = &before.At(r, 1);
        const Cell* now = &after.At(r, 1);
        TerminalCell* cell = &grid.At(top + r - 1, left);
        for (int c = 0; c < cols; ++c)
            if (was[c] != now[c]) cell[c] = TerminalCellOf(now[c], look);
    }
    return changed;
}

CursorTarget ScreenCursor(const Screen& screen, int width, int height, bool cursorStyles) {
    CursorTarget cursor;
    // Clamping puts a cursor outside the screen on its nearest edge: row 0 is treated as row 1.
    cursor.row = ScreenTop(height) + std::clamp(screen.cursorRow, 1, ScreenRows) - 1;
    cursor.col = ScreenLeft(width) + std::clamp(screen.cursorCol, 1, ScreenCols) - 1;
    switch (screen.cursorShape) {
        case CursorShape::Hidden: cursor.look = TerminalCursor::Hidden; break;
        case CursorShape::Underline:
            cursor.look = cursorStyles ? TerminalCursor::Underline : TerminalCursor::Normal;
            break;
        case CursorShape::HalfBlock:
            cursor.look = cursorStyles ? TerminalCursor::Block : TerminalCursor::VeryVisible;
            break;
    }
    return cursor;
}

TerminalGrid NoticeGrid(int width, int height, const TerminalLook& look, int& rows) {
    const TerminalCell blank = TerminalCellOf(Cell{}, look);
    TerminalGrid grid(width, height, blank);
    int row = 0;
    for (const std::string_view line : TooSmallLines) {
        // `row` runs on across both lines: at width 30 the first line's 40 characters take rows 0
        // and 1, the second takes row 2, and `rows` becomes 3. Text beyond the height is cut.
        for (size_t start = 0; start < line.size() && row < height; ++row) {
            for (int col = 0; col < width && start < line.size(); ++col, ++start) {
                grid.At(row, col) = blank;
                grid.At(row, col).ch = static_cast<unsigned char>(line[start]);
            }
        }
    }
    rows = row;
    return grid;
}

int LastUsedRow(const Screen& screen) {
    // Searching from the bottom, the first row with a hit is the answer. The foreground of a space
    // is ignored, but a background other than black makes it used.
    for (int r = ScreenRows; r >= 1; --r)
        for (int c = 1; c <= ScreenCols; ++c)
            if (const Cell& cell = screen.At(r, c);
                (cell.ch != ' ' && cell.ch != 0) || BackgroundOf(cell.attr) != 0)
                return r;
    return 0;
}

}  // namespace tw
