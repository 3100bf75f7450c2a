// What each cell of the real terminal is to show: the program's 80x25
// screen in the colours and characters the terminal has, centred in a
// larger terminal with grey-on-black blanks around it, or the notice that
// asks for a larger terminal.
#pragma once

#include <bitset>
#include <string>

#include "console/screen.h"
#include "platform/terminal_output.h"

namespace tw {

// How the sixteen text colours reach the terminal: as they are; as eight
// colours with bold for the bright ones; or as bold and reverse video.
enum class Colours { Sixteen, EightAndBold, None };

struct TerminalLook {
    Colours colours = Colours::None;
    bool utf8 = true;
    // Without UTF-8: the letters of the terminal's line-drawing set and the
    // characters it shows them as (terminfo's acsc pairs); empty when the
    // terminal has no such set.
    std::string lineDrawing;
    // Frames of plain ASCII (+ - | =) whatever the terminal could draw.
    bool asciiFrames = false;
};

TerminalCell TerminalCellOf(const Cell& cell, const TerminalLook& look);

// The top-left corner of the screen in a terminal of that size (0-based).
int ScreenTop(int height);
int ScreenLeft(int width);

// The screen centred in a terminal of at least 80x25.
TerminalGrid ScreenGrid(const Screen& screen, int width, int height, const TerminalLook& look);
// Brings a grid made from `before` up to `after`, cell by changed cell of
// the `rows` that changed (RowsChanged); gives the grid's rows that may have.
ChangedRows UpdateScreenGrid(TerminalGrid& grid, const Screen& before, const Screen& after,
                             const std::bitset<ScreenRows>& rows, const TerminalLook& look);
// Where the screen's cursor stands in that grid, and how it looks, with or
// without a terminal that sets the cursor's style.
CursorTarget ScreenCursor(const Screen& screen, int width, int height, bool cursorStyles);

// The lines of the notice shown while the terminal is smaller than 80x25.
constexpr const char* TooSmallLines[] = {"Please make the terminal at least 80x25.",
                                         "Ctrl+C quits."};
// The notice, each line wrapped at the terminal's width; `rows` is set to
// the number of rows it takes.
TerminalGrid NoticeGrid(int width, int height, const TerminalLook& look, int& rows);

// The last row (1-based) of the screen that is not a grey-on-black blank,
// or 0 when there is none.
int LastUsedRow(const Screen& screen);

}  // namespace tw
