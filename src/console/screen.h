// The in-memory 80x25 text screen that every part of the program draws on.
// The terminal adapter only copies it to the real terminal.
#pragma once

#include <array>
#include <cstdint>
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

}  // namespace tw
