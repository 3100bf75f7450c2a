// The in-memory 80x25 text screen that every part of the program draws on.
// The terminal adapter only copies it to the real terminal.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>

namespace tw {

constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;
constexpr int ViewportBottom = 24;  // line ends scroll rows 1..24 only

// Attribute byte as the PC text screen builds it: bit 7 blink,
// bits 4-6 background 0-7, bits 0-3 foreground 0-15.
using Attribute = std::uint8_t;

constexpr Attribute MakeAttribute(int foreground, int background) {
    return static_cast<Attribute>((foreground >= 16 ? 0x80 : 0) | ((background % 8) << 4) |
                                  (foreground % 16));
}
constexpr int ForegroundOf(Attribute a) { return a & 0x0F; }
constexpr int BackgroundOf(Attribute a) { return (a >> 4) & 0x07; }
constexpr bool BlinkOf(Attribute a) { return (a & 0x80) != 0; }

struct Cell {
    std::uint8_t ch = ' ';  // code page 437 byte
    Attribute attr = MakeAttribute(7, 0);
    bool operator==(const Cell&) const = default;
};
// Rows of cells are compared as bytes.
static_assert(sizeof(Cell) == 2);

enum class CursorShape { Hidden, Underline, HalfBlock };

struct Screen {
    std::array<std::array<Cell, ScreenCols>, ScreenRows> cells{};
    // Where the visible cursor stands while a line entry waits (1-based).
    int cursorRow = 1;
    int cursorCol = 1;
    CursorShape cursorShape = CursorShape::Hidden;

    Cell& At(int row, int col) { return cells[row - 1][col - 1]; }
    const Cell& At(int row, int col) const { return cells[row - 1][col - 1]; }

    // Characters of one row (1-based) as raw code page 437 bytes.
    std::string RowText(int row) const {
        std::string s;
        for (const Cell& c : cells[row - 1]) s.push_back(static_cast<char>(c.ch));
        return s;
    }
};

// The rows where `after` holds other cells than `before` (bit r-1 for row
// r): all that a frame drawn after `before` has to bring to the terminal.
inline std::bitset<ScreenRows> RowsChanged(const Screen& before, const Screen& after) {
    std::bitset<ScreenRows> changed;
    for (size_t r = 0; r < ScreenRows; ++r)
        changed[r] =
            std::memcmp(before.cells[r].data(), after.cells[r].data(), sizeof before.cells[r]) != 0;
    return changed;
}

}  // namespace tw
