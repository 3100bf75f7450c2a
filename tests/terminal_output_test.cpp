// The screen writer against a small model of a VT-style terminal: whatever
// it sends must leave the terminal showing the grid it was given, and the
// bytes for small changes must stay small.
#include "platform/terminal_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/terminfo.h"

namespace tw {
namespace {

// xterm-256color's strings, and two poorer terminals: one whose erasing
// leaves the terminal's own colours (tmux's own entry), and a monochrome
// one without column, row or erase-characters addressing (vt100).
TerminalCapabilities XtermCaps() {
    TerminalCapabilities c;
    c[Capability::Cup] = "\x1b[%i%p1%d;%p2%dH";
    c[Capability::Home] = "\x1b[H";
    c[Capability::Hpa] = "\x1b[%i%p1%dG";
    c[Capability::Vpa] = "\x1b[%i%p1%dd";
    c[Capability::Cuf] = "\x1b[%p1%dC";
    c[Capability::Cub] = "\x1b[%p1%dD";
    c[Capability::Cuu] = "\x1b[%p1%dA";
    c[Capability::Cud] = "\x1b[%p1%dB";
    c[Capability::Cuf1] = "\x1b[C";
    c[Capability::Cub1] = "\b";
    c[Capability::Cuu1] = "\x1b[A";
    c[Capability::Cud1] = "\n";
    c[Capability::Csr] = "\x1b[%i%p1%d;%p2%dr";
    c[Capability::Ind] = "\n";
    c[Capability::Ri] = "\x1bM";
    c[Capability::Indn] = "\x1b[%p1%dS";
    c[Capability::Rin] = "\x1b[%p1%dT";
    c[Capability::Clear] = "\x1b[H\x1b[2J";
    c[Capability::El] = "\x1b[K";
    c[Capability::Ech] = "\x1b[%p1%dX";
    c[Capability::Rep] = "%p1%c\x1b[%p2%{1}%-%db";
    c.repUtf8 = true;
    c[Capability::Sgr0] = "\x1b(B\x1b[m";
    c[Capability::Bold] = "\x1b[1m";
    c[Capability::Blink] = "\x1b[5m";
    c[Capability::Rev] = "\x1b[7m";
    c[Capability::Setaf] = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    c[Capability::Setab] = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    c[Capability::Smacs] = "\x1b(0";
    c[Capability::Rmacs] = "\x1b(B";
    c[Capability::Civis] = "\x1b[?25l";
    c[Capability::Cnorm] = "\x1b[?12l\x1b[?25h";
    c[Capability::Cvvis] = "\x1b[?12;25h";
    c[Capability::Ss] = "\x1b[%p1%d q";
    c[Capability::Se] = "\x1b[2 q";
    c[CapabilityFlag::Bce] = true;
    return c;
}

TerminalCapabilities NoBackgroundEraseCaps() {
    TerminalCapabilities c = XtermCaps();
    c[CapabilityFlag::Bce] = false;
    c[Capability::Ech].clear();
    c[Capability::Rep].clear();
    c[Capability::Cuu1] = "\x1bM";
    return c;
}

TerminalCapabilities Vt100Caps() {
    TerminalCapabilities c = XtermCaps();
    c[Capability::Hpa] = c[Capability::Vpa] = c[Capability::Ech] = c[Capability::Indn] =
        c[Capability::Rin] = c[Capability::Setaf] = c[Capability::Setab] = c[Capability::Rep] =
            c[Capability::Civis] = "";
    c[Capability::Cuf1] = "\x1b[C$<2>";
    c[Capability::Sgr0] = "\x1b[m\x0f$<2>";
    c[Capability::Smacs] = "\x0e";
    c[Capability::Rmacs] = "\x0f";
    c[CapabilityFlag::Bce] = false;
    return c;
}

// What a VT-style terminal does with the bytes: cursor addressing and
// relative moves, line feeds that scroll the scroll region, erasing in the
// current background where `bce` says so, and the deferred wrap at the
// right margin. Cells record the rendition they were written or erased in;
// without `bce` an erase still spreads reverse video, as some emulators do.
// A line feed also returns the carriage where the line's modes say so.
class VtModel {
public:
    VtModel(int w, int h, bool bce, bool lineFeedReturns)
        : w_(w), h_(h), bce_(bce), lineFeedReturns_(lineFeedReturns), grid_(w, h), bottom_(h - 1) {}

    void Feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                i = Escape(bytes, i + 1);
            } else if (b == '\r') {
                col_ = 0, wrap_ = false, ++i;
            } else if (b == '\n') {
                LineFeed(), ++i;
                if (lineFeedReturns_) col_ = 0;
            } else if (b == '\b') {
                col_ = std::max(0, col_ - 1), wrap_ = false, ++i;
            } else if (b == 0x0e || b == 0x0f) {
                lineDrawing_ = b == 0x0e, ++i;
            } else {
                ASSERT_GE(b, 0x20) << "control byte " << int(b);
                char32_t c = b;
                int n = 1;
                if (b >= 0xE0) {
                    c = b & 0x0F, n = 3;
                } else if (b >= 0xC0) {
                    c = b & 0x1F, n = 2;
                }
                for (int k = 1; k < n; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
                Print(c);
                i += static_cast<size_t>(n);
            }
        }
    }

    const TerminalGrid& Grid() const { return grid_; }
    int Row() const { return row_; }
    int Col() const { return col_; }

private:
    void LineFeed() {
        wrap_ = false;
        if (row_ == bottom_) {
            ScrollUp(1);
        } else if (row_ < h_ - 1) {
            ++row_;
        }
    }
    TerminalCell Blank() const {
        TerminalCell c;
        if (bce_) c.style.bg = pen_.bg;
        c.style.reverse = pen_.reverse;
        return c;
    }
    void ScrollUp(int n) {
        for (int k = 0; k < n; ++k) {
            for (int r = top_; r < bottom_; ++r)
                for (int c = 0; c < w_; ++c) grid_.At(r, c) = grid_.At(r + 1, c);
            for (int c = 0; c < w_; ++c) grid_.At(bottom_, c) = Blank();
        }
    }
    void ScrollDown(int n) {
        for (int k = 0; k < n; ++k) {
            for (int r = bottom_; r > top_; --r)
                for (int c = 0; c < w_; ++c) grid_.At(r, c) = grid_.At(r - 1, c);
            for (int c = 0; c < w_; ++c) grid_.At(top_, c) = Blank();
        }
    }
    void Print(char32_t c) {
        last_ = c;
        if (wrap_) {
            col_ = 0;
            LineFeed();
        }
        TerminalCell& cell = grid_.At(row_, col_);
        cell.ch = c;
        cell.lineDrawing = lineDrawing_;
        cell.style = pen_;
        if (col_ == w_ - 1) {
            wrap_ = true;
        } else {
            ++col_;
        }
    }
    void Rendition(const std::vector<int>& ps) {
        for (const int p : ps) {
            if (p == 0) pen_ = {};
            if (p == 1) pen_.bold = true;
            if (p == 5) pen_.blink = true;
            if (p == 7) pen_.reverse = true;
            if (p == 10 || p == 11) lineDrawing_ = p == 11;
            if (p >= 30 && p <= 37) pen_.fg = p - 30;
            if (p >= 90 && p <= 97) pen_.fg = p - 90 + 8;
            if (p >= 40 && p <= 47) pen_.bg = p - 40;
            if (p >= 100 && p <= 107) pen_.bg = p - 100 + 8;
        }
    }
    size_t Escape(const std::string& s, size_t i) {
        if (s[i] == '(') {
            lineDrawing_ = s[i + 1] == '0';
            return i + 2;
        }
        if (s[i] == 'D') {
            LineFeed();
            return i + 1;
        }
        if (s[i] == 'M') {
            wrap_ = false;
            if (row_ == top_) {
                ScrollDown(1);
            } else if (row_ > 0) {
                --row_;
            }
            return i + 1;
        }
        EXPECT_EQ(s[i], '[');
        ++i;
        const bool privateMode = s[i] == '?';
        if (privateMode) ++i;
        std::vector<int> ps{0};
        bool given = false;
        for (; (s[i] >= '0' && s[i] <= '9') || s[i] == ';'; ++i) {
            if (s[i] == ';') {
                ps.push_back(0);
            } else {
                ps.back() = ps.back() * 10 + (s[i] - '0');
                given = true;
            }
        }
        if (s[i] == ' ') ++i;  // cursor style: no effect on the cells
        const char f = s[i];
        const int n = given ? std::max(ps[0], 1) : 1;
        if (f != 'm' && f != 'X' && f != 'C' && f != 'D' && f != 'G') wrap_ = false;
        if (privateMode || f == 'q' || f == 'l' || f == 'h') return i + 1;
        switch (f) {
            case 'H':
                row_ = std::max(ps[0], 1) - 1;
                col_ = ps.size() > 1 ? std::max(ps[1], 1) - 1 : 0;
                break;
            case 'G': col_ = n - 1, wrap_ = false; break;
            case 'd': row_ = n - 1; break;
            // Inside the scroll region up and down stop at its margins.
            case 'A': row_ = std::max(row_ - n, row_ >= top_ ? top_ : 0); break;
            case 'B': row_ = std::min(row_ + n, row_ <= bottom_ ? bottom_ : h_ - 1); break;
            case 'b':
                for (int k = 0; k < n; ++k) Print(last_);
                break;
            case 'C': col_ = std::min(col_ + n, w_ - 1), wrap_ = false; break;
            case 'D': col_ = std::max(col_ - n, 0), wrap_ = false; break;
            case 'J':
                for (TerminalCell& c : grid_.cells) c = Blank();
                break;
            case 'K':
                for (int c = col_; c < w_; ++c) grid_.At(row_, c) = Blank();
                break;
            case 'X':
                for (int c = col_; c < std::min(w_, col_ + n); ++c) grid_.At(row_, c) = Blank();
                break;
            case 'r':
                top_ = given ? ps[0] - 1 : 0;
                bottom_ = ps.size() > 1 ? ps[1] - 1 : h_ - 1;
                row_ = col_ = 0;
                break;
            case 'S': ScrollUp(n); break;
            case 'T': ScrollDown(n); break;
            case 'm': Rendition(ps); break;
            default: ADD_FAILURE() << "sequence ending in " << f;
        }
        return i + 1;
    }

    int w_, h_;
    bool bce_, lineFeedReturns_;
    TerminalGrid grid_;
    int row_ = 0, col_ = 0, top_ = 0;
    int bottom_;
    bool wrap_ = false, lineDrawing_ = false;
    char32_t last_ = U' ';
    TerminalStyle pen_;
};

// What a person sees of a cell: a blank shows only its background.
bool LooksSame(const TerminalCell& a, const TerminalCell& b) {
    if (a.ch == U' ' && b.ch == U' ' && !a.lineDrawing && !b.lineDrawing && !a.style.reverse &&
        !b.style.reverse)
        return a.style.bg == b.style.bg;
    return a == b;
}

std::string Differences(const TerminalGrid& shown, const TerminalGrid& want) {
    std::string out;
    for (int r = 0; r < want.height; ++r)
        for (int c = 0; c < want.width; ++c)
            if (!LooksSame(shown.At(r, c), want.At(r, c)))
                out += " (" + std::to_string(r) + "," + std::to_string(c) + ")";
    return out;
}

TerminalCell Text(char32_t ch, int fg, int bg) {
    TerminalCell c;
    c.ch = ch;
    c.style.fg = fg;
    c.style.bg = bg;
    return c;
}

// A grid of coloured text rows, the kind of screen the program shows.
TerminalGrid Screenful(int w, int h, int seed) {
    TerminalGrid g(w, h, Text(U' ', 7, 0));
    for (int r = 1; r < h - 1; ++r)
        for (int c = 2; c < w - 2; ++c)
            g.At(r, c) = Text(c % 7 == 0 ? U' ' : U'A' + (r * 3 + c + seed) % 26, 11 + r % 4, 1);
    return g;
}

// Colours as a terminal without them shows them: reverse video for a
// background.
TerminalGrid Monochrome(TerminalGrid g) {
    for (TerminalCell& c : g.cells) {
        c.style.reverse = c.style.bg > 0;
        c.style.fg = c.style.bg = DefaultColour;
    }
    return g;
}

// The writer and the model of its terminal; `lineFeedsKeepColumn`: the
// line's modes add no carriage return to a line feed, as the program sets
// them.
class Writer {
public:
    Writer(const TerminalCapabilities& caps, int w, int h, bool lineFeedsKeepColumn = false)
        : writer(caps),
          vt(w, h, caps[CapabilityFlag::Bce], !lineFeedsKeepColumn),
          hides_(!caps[Capability::Civis].empty()) {
        writer.LineFeedsKeepColumn(lineFeedsKeepColumn);
        writer.Forget(w, h);
    }
    std::string Show(const TerminalGrid& g, CursorTarget cursor = {}) {
        std::string bytes = writer.Frame(g, cursor);
        vt.Feed(bytes);
        EXPECT_EQ(Differences(vt.Grid(), g), "");
        // A cursor that cannot be hidden rests where the console has it.
        if (cursor.look != TerminalCursor::Hidden || !hides_) {
            EXPECT_EQ(vt.Row(), cursor.row);
            EXPECT_EQ(vt.Col(), cursor.col);
        }
        return bytes;
    }
    // What the writer did since the last call.
    WriterCounters Since() {
        const WriterCounters now = writer.Counters();
        WriterCounters d;
        d.frames = now.frames - last_.frames;
        d.bytes = now.bytes - last_.bytes;
        d.cellsWritten = now.cellsWritten - last_.cellsWritten;
        d.cellsErased = now.cellsErased - last_.cellsErased;
        d.cellsSkipped = now.cellsSkipped - last_.cellsSkipped;
        d.scrolls = now.scrolls - last_.scrolls;
        d.fullRepaints = now.fullRepaints - last_.fullRepaints;
        d.bandsInPasses = now.bandsInPasses - last_.bandsInPasses;
        d.framesHeldBack = now.framesHeldBack - last_.framesHeldBack;
        last_ = now;
        return d;
    }
    TerminalWriter writer;
    VtModel vt;

private:
    bool hides_;
    WriterCounters last_;
};

// Rows of one layout in a box, each in several colours, as a list shows
// them: a frame, a number, a name and a title of `length` letters.
void ListRow(TerminalGrid& g, int row, int number, int length) {
    for (int c = 0; c < g.width; ++c) g.At(row, c) = Text(U' ', 7, 1);
    g.At(row, 1) = g.At(row, g.width - 2) = Text(U'║', 14, 1);
    g.At(row, 3) = Text(U'0' + number % 10, 12, 1);
    for (int c = 0; c < 4; ++c) g.At(row, 6 + c) = Text(U"TUNE"[c], 10, 1);
    g.At(row, 10) = Text(U'0' + number % 10, 10, 1);
    for (int c = 0; c < length && 13 + c < g.width - 2; ++c)
        g.At(row, 13 + c) = Text(c % 5 == 4 ? U' ' : U'a' + (number + c) % 26, 11, 1);
}

// Four hundred frames of scattered cells, runs of blanks, bands of rows
// moved, rows of a list and whole new screens, each checked on the model as
// it arrives; `colours` is how many foreground colours the terminal has (0:
// none).
void ShowRandomFrames(const TerminalCapabilities& caps, int colours,
                      bool lineFeedsKeepColumn = false) {
    std::mt19937 random(7);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int w = 30, h = 10;
    Writer t(caps, w, h, lineFeedsKeepColumn);
    TerminalGrid g(w, h, Text(U' ', 7, 0));
    int scrolls = 0;
    for (int frame = 0; frame < 400; ++frame) {
        switch (pick(5)) {
            case 0:  // scattered cells
                for (int k = pick(12); k >= 0; --k) {
                    TerminalCell& c = g.At(pick(h), pick(w));
                    c = Text(pick(3) == 0 ? U' ' : U"ab═☺"[pick(4)],
                             pick(colours > 0 ? colours : 16), pick(8));
                    c.style.bold = pick(5) == 0;
                    c.style.blink = pick(7) == 0;
                    c.lineDrawing = c.ch == U'a' && pick(2) == 0;
                }
                break;
            case 1: {  // a band of rows moves by one to three rows
                const int top = pick(h - 2), bottom = top + 2 + pick(h - top - 2);
                const int by = (pick(3) + 1) * (pick(2) ? 1 : -1);
                TerminalGrid moved = g;
                for (int r = top; r <= bottom; ++r)
                    for (int c = 0; c < w; ++c)
                        if (r + by >= top && r + by <= bottom) moved.At(r, c) = g.At(r + by, c);
                g = moved;
                break;
            }
            case 2: {  // a run of blanks
                const int r = pick(h), c0 = pick(w), bg = pick(8);
                for (int c = c0; c < w && c < c0 + pick(w); ++c) g.At(r, c) = Text(U' ', 7, bg);
                break;
            }
            case 3: {  // rows of a list, now and then a whole list on a terminal drawn anew
                if (pick(3) == 0) {
                    for (int r = 0; r < h; ++r) ListRow(g, r, pick(10), pick(w));
                    t.writer.Forget(w, h);
                    break;
                }
                const int top = pick(h - 3);
                for (int r = top; r < top + 3 + pick(h - top - 2) && r < h; ++r)
                    ListRow(g, r, pick(10), pick(w));
                break;
            }
            default: g = Screenful(w, h, pick(5)); break;
        }
        if (colours == 0) g = Monochrome(g);
        for (TerminalCell& c : g.cells) {
            if (colours == 8) c.style.fg %= 8;
            if (caps[Capability::Blink].empty()) c.style.blink = false;  // xterm-mono has none
        }
        CursorTarget cursor;
        if (pick(3) == 0) cursor = {pick(h), pick(w), TerminalCursor::Underline};
        scrolls += t.Show(g, cursor).find('r') != std::string::npos ? 1 : 0;
        if (frame % 97 == 0) t.writer.Forget(w, h);  // as after a stop or a new size
    }
    if (!caps[Capability::Csr].empty()) {
        EXPECT_GT(scrolls, 20) << "the moves of rows were not scrolled";
    }
    // Without background-colour erase every blank is written anyway, and a
    // list drawn anew costs no less in passes.
    if (colours > 0 && caps[CapabilityFlag::Bce]) {
        EXPECT_GT(t.writer.Counters().bandsInPasses, 5u) << "no rows were drawn in passes";
    }
}

TEST(TerminalWriter, RandomScreensEndUpOnTheTerminalAsGiven) {
    TerminalCapabilities noUtf8Repeat = XtermCaps();
    noUtf8Repeat.repUtf8 = false;
    const struct {
        const char* name = "";
        TerminalCapabilities caps;
        int colours = 16;
        bool lineFeedsKeepColumn = false;
    } terminals[] = {{"xterm", XtermCaps(), 16, false},
                     {"xterm, line feeds keeping the column", XtermCaps(), 16, true},
                     {"repeating one byte", noUtf8Repeat, 16, false},
                     {"no bce", NoBackgroundEraseCaps(), 16, true},
                     {"vt100", Vt100Caps(), 0, false}};
    for (const auto& [name, caps, colours, keepColumn] : terminals) {
        SCOPED_TRACE(name);
        ShowRandomFrames(caps, colours, keepColumn);
    }
}

// The same on the entries of the terminals the program is tried on, as the
// program reads them.
TEST(TerminalWriter, RandomScreensEndUpOnEveryTerminalOfTheMatrix) {
    const char* const was = std::getenv("TERM");
    const std::string before = was ? was : "";
    for (const char* term : {"xterm", "xterm-256color", "screen", "screen-256color",
                             "tmux-256color", "linux", "vt100", "vt220", "xterm-mono"}) {
        SCOPED_TRACE(term);
        setenv("TERM", term, 1);
        if (!LoadTerminfo(-1).Ok()) {
            ADD_FAILURE() << "no terminfo entry";
            continue;
        }
        TerminalCapabilities caps = ReadTerminalCapabilities();
        caps.repUtf8 = true;
        const int colours =
            caps[Capability::Setaf].empty() ? 0 : std::min(TerminfoNumber("colors"), 16);
        // As the program sets the line's modes.
        ShowRandomFrames(caps, colours, true);
    }
    if (was) {
        setenv("TERM", before.c_str(), 1);
    } else {
        unsetenv("TERM");
    }
}

// Told which rows changed since the last frame, the writer looks at no
// others and must send the very bytes it sends when it looks at all of them.
TEST(TerminalWriter, FramesToldTheChangedRowsSendTheSameBytes) {
    // Without the deferred wrap the last cell is never written: that row
    // never shows what the frame asks.
    TerminalCapabilities noDeferredWrap = XtermCaps();
    noDeferredWrap[CapabilityFlag::Xenl] = false;
    for (const TerminalCapabilities& caps :
         {XtermCaps(), NoBackgroundEraseCaps(), Vt100Caps(), noDeferredWrap}) {
        std::mt19937 random(11);
        auto pick = [&random](int n) {
            return static_cast<int>(random() % static_cast<unsigned>(n));
        };
        const int w = 30, h = 12;
        Writer all(caps, w, h), told(caps, w, h);
        TerminalGrid g = Screenful(w, h, 0);
        std::uint64_t clears = 1;
        for (int frame = 0; frame < 300; ++frame) {
            TerminalGrid next = g;
            switch (pick(3)) {
                case 0:  // a few cells, blanks among them
                    for (int k = pick(6); k >= 0; --k)
                        next.At(pick(h), pick(w)) = Text(pick(2) ? U' ' : U'x', pick(16), pick(8));
                    break;
                case 1: {  // a band of rows moves, as the list does a line at a time
                    const int top = pick(h - 3), bottom = top + 2 + pick(h - top - 2);
                    const int by = pick(2) ? 1 : -1;
                    for (int r = top; r <= bottom; ++r)
                        for (int c = 0; c < w; ++c)
                            next.At(r, c) = r + by >= top && r + by <= bottom
                                                ? g.At(r + by, c)
                                                : Text(U'A' + pick(26), 10, 1);
                    break;
                }
                default: next = Screenful(w, h, pick(5)); break;
            }
            ChangedRows changed(static_cast<size_t>(h));
            for (int r = 0; r < h; ++r) {
                bool differs = pick(9) == 0;  // a row told changed that is not
                for (int c = 0; c < w; ++c) differs = differs || !(next.At(r, c) == g.At(r, c));
                changed[static_cast<size_t>(r)] = differs ? 1 : 0;
            }
            g = next;
            const CursorTarget cursor{pick(h), pick(w),
                                      pick(4) ? TerminalCursor::Hidden : TerminalCursor::Underline};
            const std::string bytes = all.writer.Frame(g, cursor);
            ASSERT_EQ(told.writer.Frame(g, cursor, changed), bytes) << "frame " << frame;
            if (frame % 89 == 0) {  // as after a stop or a new size
                all.writer.Forget(w, h);
                told.writer.Forget(w, h);
                ++clears;
            }
        }
        // The same work, counted the same; a cleared terminal only after Forget.
        EXPECT_EQ(told.writer.Counters(), all.writer.Counters());
        EXPECT_EQ(all.writer.Counters().frames, 300u);
        EXPECT_EQ(all.writer.Counters().fullRepaints, clears);
    }
}

TEST(TerminalWriter, ColourChangesSendOnlyWhatChangedAndNoResetAtTheEnd) {
    struct Case {
        const char* what;
        TerminalCell a, b;  // palette colours, written at columns 0 and 1 of row 1
        std::string bytes;
    } cases[] = {
        {"foreground alone", Text(U'x', 7, 0), Text(U'y', 11, 0), "\r\nx\x1b[93my"},
        {"background alone", Text(U'x', 11, 0), Text(U'y', 11, 4), "\r\nx\x1b[44my"},
        {"both in one sequence", Text(U'x', 11, 4), Text(U'y', 10, 0), "\r\nx\x1b[92;40my"},
        {"nothing", Text(U'x', 10, 0), Text(U'y', 10, 0), "\r\nxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer t(XtermCaps(), 10, 3);
        TerminalGrid g(10, 3, Text(U' ', c.a.style.fg, c.a.style.bg));
        g.At(0, 0) = Text(U'.', c.a.style.fg, c.a.style.bg);
        t.Show(g);  // the pen is left in a's colours
        g.At(1, 0) = c.a;
        g.At(1, 1) = c.b;
        EXPECT_EQ(t.Show(g), c.bytes);
    }
    // Taking bold away is the one change that needs the reset.
    Writer t(XtermCaps(), 10, 3);
    TerminalGrid bold(10, 3, Text(U' ', 7, 0));
    bold.At(0, 0) = Text(U'B', 7, 0);
    bold.At(0, 0).style.bold = true;
    t.Show(bold);
    bold.At(0, 1) = Text(U'n', 7, 0);
    EXPECT_EQ(t.Show(bold), "\x1b(B\x1b[m\x1b[37;40mn");
}

TEST(TerminalWriter, TakesTheCheapestWayToTheNextChange) {
    struct Case {
        const char* what;
        int row, col;  // the one cell that changes; the cursor stands after (2, 9)
        std::string bytes;
    } cases[] = {
        {"the next cell: no motion", 2, 10, "y"},
        {"two cells on: the cells in between written again", 2, 12, "..y"},
        {"further on the row: to the column", 2, 30, "\x1b[31Gy"},
        {"back on the row", 2, 3, "\x1b[4Gy"},
        {"start of the next row", 3, 0, "\r\ny"},
        {"same column two rows down", 4, 10, "\x1b[2By"},
        {"far away: an address", 10, 40, "\x1b[11;41Hy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer t(XtermCaps(), 60, 12);
        TerminalGrid g(60, 12, Text(U'.', 7, 0));
        t.Show(g);
        g.At(2, 9) = Text(U'x', 7, 0);
        t.Show(g);  // the cursor is now at (2, 10)
        g.At(c.row, c.col) = Text(U'y', 7, 0);
        EXPECT_EQ(t.Show(g), c.bytes);
    }
}

TEST(TerminalWriter, ABandOfRowsMovedByOneIsScrolled) {
    for (int by : {1, -1}) {
        SCOPED_TRACE(by);
        Writer t(XtermCaps(), 80, 25);
        TerminalGrid before = Screenful(80, 25, 0);
        t.Show(before);
        TerminalGrid after = before;
        for (int r = 4; r <= 15; ++r)
            for (int c = 0; c < 80; ++c) {
                const int from = r + by;
                after.At(r, c) = from >= 4 && from <= 15 ? before.At(from, c) : Text(U'N', 10, 1);
            }
        t.Since();
        const std::string bytes = t.Show(after);
        EXPECT_NE(bytes.find("\x1b[5;16r"), std::string::npos) << bytes;
        const WriterCounters done = t.Since();
        EXPECT_EQ(done.scrolls, 1u);
        EXPECT_EQ(done.cellsWritten + done.cellsErased, 80u) << "only the row scrolled in";
        EXPECT_EQ(done.cellsSkipped, 80u * 24u);
        EXPECT_LT(done.bytes, 160u) << bytes;
    }
    // One row changed alone is written, not scrolled.
    Writer t(XtermCaps(), 80, 25);
    TerminalGrid g = Screenful(80, 25, 0);
    t.Show(g);
    g.At(7, 5) = Text(U'Z', 7, 0);
    t.Since();
    t.Show(g);
    const WriterCounters done = t.Since();
    EXPECT_EQ(done.scrolls, 0u);
    EXPECT_EQ(done.cellsWritten, 1u);
}

// The repaint of a list of twelve rows in four colours each, in a box on
// a cleared terminal, goes one colour at a time, the rows of each colour a
// line feed apart: drawn row by row, with a change of colour at each field,
// it cost 800 bytes.
TEST(TerminalWriter, AListIsRepaintedAColourAtATime) {
    TerminalGrid list(80, 25, Text(U' ', 7, 0));
    for (int c = 1; c < 79; ++c) list.At(3, c) = list.At(16, c) = Text(U'═', 14, 1);
    for (int r = 4; r < 16; ++r) ListRow(list, r, r, 4 + (r * 7) % 23);
    const struct {
        bool lineFeedsKeepColumn;
        size_t atMost;
    } cases[] = {{true, 673}, {false, 710}};
    for (const auto& [keepColumn, atMost] : cases) {
        SCOPED_TRACE(keepColumn);
        Writer t(XtermCaps(), 80, 25, keepColumn);
        const std::string bytes = t.Show(list);
        EXPECT_EQ(t.Since().bandsInPasses, 1u);
        EXPECT_LE(bytes.size(), atMost) << bytes;
    }
}

TEST(TerminalWriter, TypingAndRubbingOutInAnEntryCostAFewBytes) {
    Writer t(XtermCaps(), 80, 25);
    TerminalGrid g(80, 25, Text(U' ', 15, 0));
    g.At(20, 0) = Text(U'?', 15, 0);
    t.Show(g, {20, 2, TerminalCursor::Underline});
    g.At(20, 2) = Text(U'5', 15, 0);
    EXPECT_EQ(t.Show(g, {20, 3, TerminalCursor::Underline}), "5");
    g.At(20, 2) = Text(U' ', 15, 0);
    EXPECT_EQ(t.Show(g, {20, 2, TerminalCursor::Underline}), "\b \b");
}

// The counters, frame by frame: the first from a cleared terminal, then
// only what changed, and nothing at all for a frame the terminal shows.
TEST(TerminalWriter, CountsWhatEachFrameDid) {
    Writer t(XtermCaps(), 80, 25);
    TerminalGrid g = Screenful(80, 25, 0);
    const std::string first = t.Show(g);
    WriterCounters done = t.Since();
    EXPECT_EQ(done.frames, 1u);
    EXPECT_EQ(done.fullRepaints, 1u);
    EXPECT_EQ(done.bytes, first.size());
    EXPECT_EQ(done.cellsWritten + done.cellsErased + done.cellsSkipped, 80u * 25u);

    EXPECT_EQ(t.Show(g), "");
    done = t.Since();
    EXPECT_EQ(done.frames, 1u);
    EXPECT_EQ(done.bytes, 0u);
    EXPECT_EQ(done.cellsSkipped, 80u * 25u);
    EXPECT_EQ(done.cellsWritten + done.cellsErased + done.fullRepaints + done.scrolls, 0u);

    // A row of text blanked to its end is erased, not written.
    for (int c = 0; c < 80; ++c) g.At(3, c) = Text(U' ', 7, 0);
    t.Show(g);
    done = t.Since();
    EXPECT_EQ(done.cellsWritten, 0u);
    EXPECT_GT(done.cellsErased, 0u);

    t.writer.HoldFrameBack();
    EXPECT_EQ(t.Since().framesHeldBack, 1u);
    const std::string leaving = t.writer.Leave(24);
    EXPECT_EQ(t.Since().bytes, leaving.size());
}

TEST(TerminalWriter, LeavingPutsTheCursorOnARowOfItsOwn) {
    const TerminalGrid screen = Screenful(80, 25, 1);
    for (int row : {10, 25}) {
        SCOPED_TRACE(row);
        Writer t(XtermCaps(), 80, 25);
        t.Show(screen);
        const std::string bytes = t.writer.Leave(row);
        EXPECT_EQ(bytes.rfind("\x1b(B\x1b[m", 0), 0u) << "normal attributes first";
        EXPECT_NE(bytes.find("\x1b[?25h"), std::string::npos) << "the cursor shown";
        t.vt.Feed(bytes);
        EXPECT_EQ(t.vt.Row(), std::min(row, 24));
        EXPECT_EQ(t.vt.Col(), 0);
        // Below the last row the screen has moved up by one to make room.
        const int shift = row == 25 ? 1 : 0;
        EXPECT_EQ(t.vt.Grid().At(23 - shift, 5), screen.At(23, 5));
        if (shift) {
            EXPECT_EQ(t.vt.Grid().At(24, 5).ch, U' ');
        }
    }
}

}  // namespace
}  // namespace tw
