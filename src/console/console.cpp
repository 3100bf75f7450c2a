/*
 * Keeps a text screen in memory: printing fills cells at the cursor, and the terminal is handed
 * the screen when a key is polled or waited for and when the program stops. Column 81 stands for a
 * full row whose line end is still pending. Bad arguments lead to ErrorStop, which prints its
 * message and leaves by throwing ProgramExit, so the code after a check can rely on valid values.
 */
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "console/frames.h"

namespace tw {
namespace {

// Rows below ViewportBottom stay where they are. ViewportBottom counts from 1 and cells from 0, so
// the freed row is at ViewportBottom - 1; it takes the current colours.
void Scroll(Console& con) {
    auto& cells = con.screen.cells;
    for (int r = 0; r + 1 < ViewportBottom; ++r) cells[r] = cells[r + 1];
    const Cell blank{' ', MakeAttribute(con.foreground, con.background)};
    cells[ViewportBottom - 1].fill(blank);
}

// Writes the text by the printing rules; `keepAttr` writes each character
// in the colours its cell already has (the error stop does that).
void Emit(Console& con, std::string_view text, bool keepAttr) {
    if (text.empty()) return;
    // A text too long for the rest of the row moves to the next row whole, unless it starts in
    // column 1. At column 71 there is room for 10: 10 characters stay, 11 move.
    const int room = 81 - con.col;
    if (con.col > 1 && static_cast<int>(text.size()) > room) LineEnd(con);
    const Attribute attr = MakeAttribute(con.foreground, con.background);
    while (!text.empty()) {
        // The wrap waits until more text follows, so filling a row exactly doesn't scroll. From
        // column 1, 200 characters go out as 80, 80 and 40.
        if (con.col == 81) LineEnd(con);
        // What still fits the row goes in at once.
        const size_t n = std::min(text.size(), static_cast<size_t>(81 - con.col));
        Cell* cell = &con.screen.At(con.row, con.col);
        for (size_t i = 0; i < n; ++i) {
            cell[i].ch = static_cast<std::uint8_t>(text[i]);
            if (!keepAttr) cell[i].attr = attr;
        }
        con.col += static_cast<int>(n);
        text.remove_prefix(n);
    }
}

}  // namespace

// From row 24, or from row 25 reached through Locate, the cursor goes to ViewportBottom and the
// text scrolls instead.
void LineEnd(Console& con) {
    con.col = 1;
    if (con.row <= 23) {
        ++con.row;
    } else {
        con.row = ViewportBottom;
        Scroll(con);
    }
}

void ClearScreen(Console& con) {
    const Cell blank{' ', MakeAttribute(con.foreground, con.background)};
    // The label line in the last row survives a clear while it is shown.
    const int rows = con.labelLineShown ? ScreenRows - 1 : ScreenRows;
    for (int r = 0; r < rows; ++r) con.screen.cells[r].fill(blank);
    con.row = 1;
    con.col = 1;
}

void SelectTextScreen(Console&) {
    // The model is always the 80x25 colour text screen; selecting it again
    // changes nothing that can be seen.
}

void SetColor(Console& con, int foreground) {
    if (foreground < 0 || foreground > 31) ErrorStop(con, ErrorNumber::IllegalFunctionCall);
    con.foreground = foreground;
}

void SetColor(Console& con, int foreground, int background) {
    // Both values are checked before either is stored, so a refused call changes no colour.
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        ErrorStop(con, ErrorNumber::IllegalFunctionCall);
    con.foreground = foreground;
    con.background = background;
}

void Locate(Console& con, int row, int col) {
    // While the label line is shown its row is out of bounds for the cursor.
    const int lastRow = con.labelLineShown ? ScreenRows - 1 : ScreenRows;
    if (row < 1 || row > lastRow || col < 1 || col > ScreenCols)
        ErrorStop(con, ErrorNumber::IllegalFunctionCall);
    con.row = row;
    con.col = col;
}

void PrintText(Console& con, std::string_view text) { Emit(con, text, false); }

void PrintLine(Console& con, std::string_view text) {
    Emit(con, text, false);
    LineEnd(con);
}

std::string FormatNumber(float value) {
    // Song and line numbers are whole: their digits are written straight,
    // without the float formatting of the general way (the same text).
    if (value >= SmallestInteger && value <= LargestInteger && value == std::trunc(value)) {
        // Filled from the back, since the digits come out lowest first: 42 stores a blank, 2, 4
        // and then the blank that stands for plus.
        char text[8];
        char* at = std::end(text);
        *--at = ' ';
        int rest = std::abs(static_cast<int>(value));
        // The body runs once even for 0, which gives the digit 0.
        do {
            *--at = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0);
        *--at = value < 0 ? '-' : ' ';
        return {at, std::end(text)};
    }
    return FormatNumberInGeneral(value);
}

std::string FormatNumberInGeneral(float value) {
    std::string out = value < 0 ? "-" : " ";
    const double a = std::fabs(static_cast<double>(value));
    if (a == 0) return out + "0 ";
    if (!std::isfinite(a)) return out + "Inf ";  // never held by the program
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", a);  // d.dddddde[+-]xx
    std::string digits;
    // The layout is fixed: digits at 0 and 2 to 7, the exponent's sign at 9.
    digits.push_back(buf[0]);
    digits.append(buf + 2, 6);
    const int exponent = std::atoi(buf + 9);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    // Plain notation holds while at most 7 digits stand on either side of the point. 0.05 has the
    // digit 5 and exponent -2, so before is 0, after is 2 and the text is .05; 15000000 has
    // exponent 7, so before is 8 and it becomes 1.5E+07.
    const int before = exponent >= 0 ? exponent + 1 : 0;
    const int after = std::max(0, n - exponent - 1);
    if (before <= 7 && after <= 7) {
        if (exponent >= 0) {
            std::string whole = digits.substr(0, std::min(n, exponent + 1));
            // Puts back zeros stripped above: 100000 has the single digit 1 and exponent 5, so
            // five are added.
            whole.append(static_cast<size_t>(std::max(0, exponent + 1 - n)), '0');
            out += whole;
            if (n > exponent + 1) out += "." + digits.substr(exponent + 1);
        } else {
            out += "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    }
    return out + " ";
}

void PrintNumber(Console& con, float value, bool lineEnd) {
    Emit(con, FormatNumber(value), false);
    if (lineEnd) LineEnd(con);
}

void ShowScreen(Console& con) {
    if (con.terminal) con.terminal->Show(con.screen);
}

// A paste sounds the error tone and comes back empty, just like no key at all.
std::string PollKey(Console& con) {
    ShowScreen(con);
    std::string key = con.terminal ? con.terminal->PollKey() : std::string();
    if (!IsPaste(key)) return key;
    ErrorTone(con);
    return {};
}

std::string WaitKey(Console& con) {
    for (;;) {
        std::string key = WaitKeyOrPaste(con);
        if (!IsPaste(key)) return key;
        ErrorTone(con);
    }
}

std::string WaitKeyOrPaste(Console& con) {
    if (!con.terminal) throw ProgramExit{ProgramExit::Why::TerminalGone};
    for (;;) {
        ShowScreen(con);
        con.terminal->WaitForKey(-1);
        std::string key = con.terminal->PollKey();
        // A wait may end without a key; the screen is then shown again and the wait goes on.
        if (!key.empty()) return key;
    }
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

int ToInteger(Console& con, float value) {
    const double r = std::nearbyint(static_cast<double>(value));  // halves to even
    // Written as a negated range so that NaN, which fails both comparisons, stops here too instead
    // of reaching the cast.
    if (!(r >= SmallestInteger && r <= LargestInteger)) ErrorStop(con, ErrorNumber::Overflow);
    return static_cast<int>(r);
}

// The message goes out in pieces because Emit moves a piece that doesn't fit to the next row
// whole, so a row breaks between pieces and not inside a short one.
[[noreturn]] void ErrorStop(Console& con, ErrorNumber number, std::source_location where) {
    LineEnd(con);
    Emit(con, ErrorMessage(number), true);
    Emit(con, " in ", true);
    Emit(con, "module ", true);
    Emit(con, "MOTET1  ", true);
    Emit(con, " at address ", true);
    // The place names the failing source line: a hash of the file, the line.
    const unsigned segment =
        static_cast<unsigned>(std::hash<std::string_view>{}(where.file_name())) & 0xFFFFu;
    char place[16];
    std::snprintf(place, sizeof place, "%04X:%04X", segment, where.line() & 0xFFFFu);
    Emit(con, place, true);
    LineEnd(con);
    ExitAfterStop(con, ProgramExit::Why::Stopped);
}

// Only an interactive terminal is asked for a key; otherwise the screen is shown and the exception
// thrown at once.
[[noreturn]] void ExitAfterStop(Console& con, ProgramExit::Why why) {
    if (con.terminal && con.terminal->Interactive()) {
        LineEnd(con);
        Emit(con, "Hit any key to return to system", true);
        // Keys typed before the stop would only hold its screen back; the
        // wait below throws them away anyway.
        con.terminal->DiscardKeys();
        ShowScreen(con);
        // Keys arriving in this quarter second are dropped as well, so only a later one ends the
        // wait.
        if (con.clock) con.clock->SleepUntil(con.clock->Now() + 0.25);
        con.terminal->DiscardKeys();
        while (PollKey(con).empty()) con.terminal->WaitForKey(-1);
        LineEnd(con);
    }
    ShowScreen(con);
    throw ProgramExit{why, 0, 0};
}

void CheckForStop(Console& con) {
    if (con.terminal) con.terminal->CheckForStop();
}

}  // namespace tw
