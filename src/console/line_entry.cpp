#include "console/line_entry.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "console/line_items.h"

namespace tw {
namespace {

// What a key does in the editor.
enum class EditKey {
    Character,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    CutToEnd,
    Erase,
    Tab,
    Insert,
    Enter,
    Break,
    Labels,
    Ignored,
    Refused
};

EditKey Classify(const std::string& key) {
    if (key.size() == 1) {
        switch (static_cast<unsigned char>(key[0])) {
            case 8: return EditKey::Backspace;
            case 29: return EditKey::Left;      // Ctrl+]
            case 28: return EditKey::Right;     // Ctrl+backslash
            case 11: return EditKey::Home;      // Ctrl+K
            case 14: return EditKey::End;       // Ctrl+N
            case 2: return EditKey::WordLeft;   // Ctrl+B
            case 6: return EditKey::WordRight;  // Ctrl+F
            case 5: return EditKey::CutToEnd;   // Ctrl+E
            case 27:
            case 21: return EditKey::Erase;  // Esc, Ctrl+U
            case 9: return EditKey::Tab;
            case 18: return EditKey::Insert;  // Ctrl+R
            case 13: return EditKey::Enter;
            case 3: return EditKey::Break;    // Ctrl+C
            case 20: return EditKey::Labels;  // Ctrl+T
            case 10:
                return EditKey::Ignored;  // Ctrl+J
            // Ctrl+G and Ctrl+L have no use here. Bytes 0 and 26 are refused
            // because 26 would end the data file early once saved in a title.
            case 7:
            case 12:
            case 0:
            case 26: return EditKey::Refused;
            default: return EditKey::Character;
        }
    }
    if (key.size() == 2 && key[0] == '\0') {
        const int scan = static_cast<unsigned char>(key[1]);
        switch (scan) {
            case 75: return EditKey::Left;
            case 77: return EditKey::Right;
            case 71: return EditKey::Home;
            case 79: return EditKey::End;
            case 115: return EditKey::WordLeft;
            case 116: return EditKey::WordRight;
            case 117: return EditKey::CutToEnd;
            case 82: return EditKey::Insert;
            case 83: return EditKey::Delete;
            case 133:
            case 134: return EditKey::Ignored;  // F11, F12
            default:
                if (scan >= 59 && scan <= 68) return EditKey::Ignored;  // F1-F10
                return EditKey::Refused;
        }
    }
    return EditKey::Refused;
}

bool EndsInsertMode(EditKey k) {
    switch (k) {
        case EditKey::Left:
        case EditKey::Right:
        case EditKey::Home:
        case EditKey::End:
        case EditKey::WordLeft:
        case EditKey::WordRight:
        case EditKey::CutToEnd:
        case EditKey::Erase:
        case EditKey::Enter: return true;
        default: return false;
    }
}

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void Beep(Console& con) {
    if (con.sound) con.sound->Beep();
}

// Writes text at the cursor, wrapping at column 80 but without the fit rule.
void WriteWrapping(Console& con, std::string_view text) {
    const Attribute attr = MakeAttribute(con.foreground, con.background);
    for (char c : text) {
        if (con.col == 81) LineEnd(con);
        con.screen.At(con.row, con.col) = Cell{static_cast<std::uint8_t>(c), attr};
        ++con.col;
    }
}

// Where the characters of an entry stand on the screen. Character p lies
// p cells after the start, in stretches of 80 columns; each stretch's screen
// row is recorded when the entry first reaches it, and moves up when the
// entry's growth scrolls the screen, so redrawing after an edit in the
// middle still finds the right cells.
class EntryCells {
public:
    explicit EntryCells(Console& con) : con_(con), startCol_(con.col), rows_{con.row} {}

    // Redraws characters from..end of `text`, and blanks the cells of the
    // old, longer entry beyond its new end.
    void Draw(const std::string& text, int from, int oldLength) {
        const int length = static_cast<int>(text.size());
        const Attribute attr = MakeAttribute(con_.foreground, con_.background);
        for (int p = from; p < std::max(length, oldLength); ++p) {
            const auto [row, col] = CellOf(p);
            if (row >= 1)
                con_.screen.At(row, col) =
                    Cell{static_cast<std::uint8_t>(p < length ? text[p] : ' '), attr};
        }
    }

    // The cell the visible cursor stands on for edit position `pos`.
    std::pair<int, int> CursorCell(int length, int pos) {
        if (pos < length || Stretch(pos) < rows_.size()) return CellOf(pos);
        // Right after a character in column 80: the next row, as long as
        // showing it does not need a scroll.
        const int last = rows_.back();
        return last < ViewportBottom ? std::pair{last + 1, 1} : std::pair{last, ScreenCols};
    }

    // Sets the output position for edit position `pos`: its cell inside the
    // entry, and right after the last character at its end (column 81 when
    // that filled column 80, as after printing).
    void PlaceOutput(int length, int pos) {
        if (pos < length) {
            std::tie(con_.row, con_.col) = CellOf(pos);
        } else if (pos > 0) {
            std::tie(con_.row, con_.col) = CellOf(pos - 1);
            ++con_.col;
        } else {
            con_.row = rows_.front();
            con_.col = startCol_;
        }
    }

private:
    size_t Stretch(int p) const { return static_cast<size_t>(startCol_ - 1 + p) / ScreenCols; }

    // The cell of character p, reaching a new row by a line end (which may
    // scroll the screen) the first time the entry gets there.
    std::pair<int, int> CellOf(int p) {
        const size_t stretch = Stretch(p);
        while (rows_.size() <= stretch) {
            con_.row = rows_.back();
            const bool scrolls = con_.row >= ViewportBottom;
            LineEnd(con_);
            if (scrolls)
                for (int& r : rows_)
                    if (r <= ViewportBottom) --r;
            rows_.push_back(con_.row);
        }
        return {rows_[stretch], (startCol_ - 1 + p) % ScreenCols + 1};
    }

    Console& con_;
    int startCol_;           // 1..81
    std::vector<int> rows_;  // screen row of each stretch
};

// The label line: key names bright, what they do in reverse video.
void ToggleLabelLine(Console& con) {
    con.labelLineShown = !con.labelLineShown;
    auto& row = con.screen.cells[ScreenRows - 1];
    row.fill(Cell{' ', MakeAttribute(con.foreground, con.background)});
    if (!con.labelLineShown) return;
    static const std::pair<const char*, const char*> labels[] = {
        {"Enter", " Done "}, {"Esc", " Erase "},   {"Ins", " Insert "}, {"^End", " Cut "},
        {"^Left", " Word "}, {"^Right", " Word "}, {"^T", " Hide "},
    };
    size_t col = 0;
    auto put = [&](std::string_view text, Attribute attr) {
        for (char c : text)
            if (col < row.size()) row[col++] = Cell{static_cast<std::uint8_t>(c), attr};
    };
    for (const auto& [key, what] : labels) {
        put(key, MakeAttribute(15, 0));
        put(what, MakeAttribute(0, 7));
        put(" ", MakeAttribute(15, 0));
    }
    while (col < row.size()) put(" ", MakeAttribute(15, 0));
}

[[noreturn]] void Break(Console& con, EntryCells& cells, int length) {
    cells.PlaceOutput(length, length);
    con.screen.cursorShape = CursorShape::Hidden;
    con.terminal->DiscardKeys();
    WriteWrapping(con, "*Break*");
    ExitAfterStop(con, ProgramExit::Why::Break);
}

// Steps 1 to 4 of an entry: prompt, the line, the line end if asked for.
std::string PromptAndRead(Console& con, std::string_view prompt, bool lineEnd) {
    WriteWrapping(con, prompt);
    WriteWrapping(con, "? ");
    std::string line = EditLine(con);
    if (lineEnd) LineEnd(con);
    return line;
}

void RedoFromStart(Console& con, bool overflow) {
    if (overflow) {
        LineEnd(con);
        PrintText(con, "Overflow");
    }
    LineEnd(con);
    PrintText(con, "Redo from start");
    LineEnd(con);
}

}  // namespace

std::string EditLine(Console& con) {
    EntryCells cells(con);
    std::string text;
    int pos = 0;
    bool insert = false;
    auto length = [&] { return static_cast<int>(text.size()); };

    auto fits = [&] { return (!insert && pos < length()) || length() < MaxEntryLength; };
    // Types one character; false (after a beep) when the entry is full.
    auto type = [&](char c) {
        if (!fits()) {
            Beep(con);
            return false;
        }
        if (!insert && pos < length()) {
            text[pos] = c;
            cells.Draw(text, pos, length());
        } else {
            text.insert(text.begin() + pos, c);
            cells.Draw(text, pos, length() - 1);
        }
        ++pos;
        return true;
    };
    // A paste is text, never editing keys: its characters are typed up to
    // its first line break, Tab as the Tab key; what is left out (the line
    // break and the rest, control characters, characters without a byte,
    // what the entry has no room for) gets one beep.
    auto typePaste = [&](std::string_view pasted) {
        bool leftOut = false;
        for (const char c : pasted) {
            const auto b = static_cast<unsigned char>(c);
            if (c == '\r' || c == '\n' || !fits()) {
                leftOut = true;
                break;
            }
            if (c == '\t') {
                for (int n = 8 - pos % 8; n > 0 && fits(); --n) type(' ');
            } else if (b < 32 || b == 127) {
                leftOut = true;
            } else {
                type(c);
            }
        }
        if (leftOut) Beep(con);
    };
    auto cutFrom = [&](int from, int count) {
        const int old = length();
        text.erase(static_cast<size_t>(from), static_cast<size_t>(count));
        cells.Draw(text, from, old);
    };

    for (;;) {
        const auto [row, col] = cells.CursorCell(length(), pos);
        con.screen.cursorRow = row;
        con.screen.cursorCol = col;
        con.screen.cursorShape = insert ? CursorShape::HalfBlock : CursorShape::Underline;

        const std::string key = WaitKeyOrPaste(con);
        if (IsPaste(key)) {
            typePaste(PastedText(key));
            continue;
        }
        const EditKey action = Classify(key);
        if (EndsInsertMode(action)) insert = false;
        switch (action) {
            case EditKey::Character: type(key[0]); break;
            case EditKey::Backspace:
                if (pos > 0)
                    cutFrom(--pos, 1);
                else if (length() > 0)
                    cutFrom(0, 1);
                break;
            case EditKey::Delete:
                if (pos < length()) cutFrom(pos, 1);
                break;
            case EditKey::Left:
                if (pos > 0) --pos;
                break;
            case EditKey::Right:
                if (pos < length())
                    ++pos;
                else
                    type(' ');
                break;
            case EditKey::Home: pos = 0; break;
            case EditKey::End: pos = length(); break;
            case EditKey::WordLeft:
                while (pos > 0 && !IsWordChar(text[pos - 1])) --pos;
                while (pos > 0 && IsWordChar(text[pos - 1])) --pos;
                break;
            case EditKey::WordRight:
                while (pos < length() && IsWordChar(text[pos])) ++pos;
                while (pos < length() && !IsWordChar(text[pos])) ++pos;
                break;
            case EditKey::CutToEnd: cutFrom(pos, length() - pos); break;
            case EditKey::Erase:
                cutFrom(0, length());
                pos = 0;
                break;
            case EditKey::Tab:
                for (int n = 8 - pos % 8; n > 0 && type(' '); --n) {
                }
                break;
            case EditKey::Insert: insert = !insert; break;
            case EditKey::Enter:
                con.screen.cursorShape = CursorShape::Hidden;
                cells.PlaceOutput(length(), pos);
                return text;
            case EditKey::Break: Break(con, cells, length());
            case EditKey::Labels: ToggleLabelLine(con); break;
            case EditKey::Ignored: break;
            case EditKey::Refused: Beep(con); break;
        }
    }
}

std::string InputText(Console& con, std::string_view prompt, bool lineEnd) {
    for (;;) {
        TextItem item = ParseTextItem(PromptAndRead(con, prompt, lineEnd));
        if (item.result == ItemResult::Ok) return item.text;
        RedoFromStart(con, false);
    }
}

float InputNumber(Console& con, std::string_view prompt, bool lineEnd) {
    for (;;) {
        const NumberItem item = ParseNumberItem(PromptAndRead(con, prompt, lineEnd));
        if (item.result == ItemResult::Ok) return item.value;
        RedoFromStart(con, item.result == ItemResult::Overflow);
    }
}

}  // namespace tw
