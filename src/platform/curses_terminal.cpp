#include "platform/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/console.h"
#include "console/cp437.h"
#include "console/key_decoder.h"
#include "platform/terminal_signals.h"

// Last, so that its function-like macros cannot touch the headers above.
#include <curses.h>

namespace tw {
namespace {

// How the sixteen text colours reach the terminal.
enum class Colours { Sixteen, EightAndBold, None };

constexpr const char* TooSmallNotice = "Please make the terminal at least 80x25.";

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The user's character set when it is UTF-8, else C.UTF-8 where it exists:
// the terminal is then driven in UTF-8 all the same.
bool ChooseUtf8Locale() {
    std::setlocale(LC_CTYPE, "");
    if (LocaleIsUtf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8"})
        if (std::setlocale(LC_CTYPE, name) && LocaleIsUtf8()) return true;
    return false;
}

const char* Capability(const char* name) {
    const char* s = tigetstr(name);
    // tigetstr answers (char*)-1 for a capability that is not a string.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// A terminfo string as bytes, without its padding marks ("$<5>").
std::string Bytes(const char* s) {
    std::string out;
    for (; s && *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end) {
                s = end;
                continue;
            }
        }
        out.push_back(*s);
    }
    return out;
}

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the terminal is gone; nothing more can be shown
        }
    }
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The terminal's palette index of a DOS colour: the PC numbers blue 1 and
// red 4 the other way round.
int PaletteIndex(int c) { return (c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

// Pair numbers: foreground index * 8 + background index, except that grey on
// black takes pair 0 (which the terminal is told is grey on black, so it is
// sent as explicit colours) and black on black takes grey on black's number.
int PairOf(int foreground, int background) {
    const int n = foreground * 8 + background;
    constexpr int GreyOnBlack = 7 * 8 + 0;
    return n == GreyOnBlack ? 0 : n == 0 ? GreyOnBlack : n;
}

}  // namespace

struct CursesTerminal::State {
    explicit State(Clock& c) : clock(c) {}

    Clock& clock;
    bool inputTty = false;
    bool outputTty = false;
    bool utf8 = false;
    SCREEN* curses = nullptr;  // null while the output is not a terminal
    Colours colours = Colours::None;
    std::string cursorStyle;       // the terminal's cursor-style sequence, if any
    std::string cursorStyleReset;  // and the one back to its own style
    bool cursorStyleUsed = false;
    std::string crashReset;  // what a crash writes: attributes and cursor back to normal
    termios inputModes{};
    bool haveInputModes = false;
    KeyDecoder decoder;
    bool inputEnded = false;
    bool tooSmall = false;
    Screen latest;  // the screen the program wants shown
    bool haveLatest = false;
    Screen painted;  // what curses has been given
    bool havePainted = false;
    CursorShape cursorShown = CursorShape::Hidden;
    bool restored = false;

    void Open();
    void TakeInputRaw();
    void Resize();
    void Paint();
    void PutCell(int y, int x, const Cell& cell);
    void PlaceCursor(int y0, int x0);
    void DrawNotice();
    void ReadInput();
    void WaitOnce(Seconds wake);
    void HandleEvents();
    [[noreturn]] void Gone() { throw ProgramExit{ProgramExit::Why::TerminalGone, 0, SIGHUP}; }
    std::string PlainText() const;
};

void CursesTerminal::State::Open() {
    curses = newterm(nullptr, stdout, stdin);
    if (!curses) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot drive the terminal (TERM=") +
                                 (term ? term : "") + ")");
    }
    raw();
    noecho();
    nonl();
    typeahead(-1);  // never break off an update for waiting keys: it would stay half done
    leaveok(stdscr, TRUE);
    curs_set(0);
    // No alternate screen: the last screen is to stay after the end. Curses
    // switches to it as it starts; once that has gone out, switch back, and
    // keep curses from switching again (after a suspend, say).
    char* enter = tigetstr("smcup");
    char* leave = tigetstr("rmcup");
    if (Capability("smcup") && Capability("rmcup")) {
        const std::string back = Bytes(leave);
        enter[0] = '\0';
        leave[0] = '\0';
        doupdate();
        WriteAll(STDOUT_FILENO, back);
        clearok(curscr, TRUE);  // the normal screen still shows what was there
    }
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 128) {
            colours = Colours::Sixteen;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            colours = Colours::EightAndBold;
        }
    }
    if (colours != Colours::None) {
        assume_default_colors(PaletteIndex(7), PaletteIndex(0));
        const int foregrounds = colours == Colours::Sixteen ? 16 : 8;
        for (int f = 0; f < foregrounds; ++f)
            for (int b = 0; b < 8; ++b)
                if (PairOf(f, b) != 0)
                    init_pair(static_cast<short>(PairOf(f, b)), static_cast<short>(f),
                              static_cast<short>(b));
    }
    if (const char* ss = Capability("Ss")) {
        cursorStyle = ss;
        if (const char* se = Capability("Se")) cursorStyleReset = Bytes(se);
    }
}

void CursesTerminal::State::TakeInputRaw() {
    // Every key arrives as bytes: no signals from Ctrl+C, Ctrl+Z or Ctrl+\,
    // no flow control from Ctrl+S and Ctrl+Q, Enter as 13.
    termios t = inputModes;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

void CursesTerminal::State::Resize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    tooSmall = LINES < ScreenRows || COLS < ScreenCols;
    clearok(curscr, TRUE);  // everything is sent again
    havePainted = false;
    if (tooSmall) {
        DrawNotice();
    } else if (haveLatest) {
        Paint();
    }
}

void CursesTerminal::State::PutCell(int y, int x, const Cell& cell) {
    const int fg = ForegroundOf(cell.attr);
    const int bg = BackgroundOf(cell.attr);
    attr_t attrs = BlinkOf(cell.attr) ? A_BLINK : A_NORMAL;
    int pair = 0;
    switch (colours) {
        case Colours::Sixteen: pair = PairOf(PaletteIndex(fg), PaletteIndex(bg)); break;
        case Colours::EightAndBold:
            pair = PairOf(PaletteIndex(fg) & 7, PaletteIndex(bg));
            if (fg & 8) attrs |= A_BOLD;
            break;
        case Colours::None:
            if (fg & 8) attrs |= A_BOLD;
            if (bg != 0) attrs |= A_REVERSE;
            break;
    }
    if (utf8) {
        const wchar_t text[2] = {static_cast<wchar_t>(Cp437Picture(cell.ch)), 0};
        cchar_t c;
        setcchar(&c, text, attrs, static_cast<short>(pair), nullptr);
        mvwadd_wch(stdscr, y, x, &c);
    } else {
        const char letter = LineDrawingLetter(cell.ch);
        const chtype glyph =
            letter ? NCURSES_ACS(letter)
                   : static_cast<chtype>(static_cast<unsigned char>(AsciiStandIn(cell.ch)));
        mvwaddch(stdscr, y, x, glyph | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
    }
}

void CursesTerminal::State::PlaceCursor(int y0, int x0) {
    const CursorShape shape = latest.cursorShape;
    if (shape == CursorShape::Hidden) {
        leaveok(stdscr, TRUE);
        if (cursorShown != CursorShape::Hidden) curs_set(0);
    } else {
        leaveok(stdscr, FALSE);
        const int row = std::clamp(latest.cursorRow, 1, ScreenRows);
        const int col = std::clamp(latest.cursorCol, 1, ScreenCols);
        wmove(stdscr, y0 + row - 1, x0 + col - 1);
        if (shape != cursorShown)
            curs_set(cursorStyle.empty() && shape == CursorShape::HalfBlock ? 2 : 1);
    }
}

void CursesTerminal::State::Paint() {
    const bool full = !havePainted;
    if (!full && painted.cells == latest.cells && painted.cursorRow == latest.cursorRow &&
        painted.cursorCol == latest.cursorCol && cursorShown == latest.cursorShape)
        return;
    const int y0 = (LINES - ScreenRows) / 2;
    const int x0 = (COLS - ScreenCols) / 2;
    if (full) werase(stdscr);  // the border of a larger terminal: grey on black
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= ScreenCols; ++c)
            if (full || painted.At(r, c) != latest.At(r, c))
                PutCell(y0 + r - 1, x0 + c - 1, latest.At(r, c));
    PlaceCursor(y0, x0);
    wnoutrefresh(stdscr);
    doupdate();
    const CursorShape shape = latest.cursorShape;
    if (shape != CursorShape::Hidden && shape != cursorShown && !cursorStyle.empty()) {
        // Blinking underline in overtype, blinking block in insert.
        WriteAll(STDOUT_FILENO,
                 Bytes(tiparm(cursorStyle.c_str(), shape == CursorShape::Underline ? 3 : 1)));
        if (!cursorStyleUsed) SetCrashReset(STDOUT_FILENO, crashReset + cursorStyleReset);
        cursorStyleUsed = true;
    }
    cursorShown = shape;
    painted = latest;
    havePainted = true;
}

void CursesTerminal::State::DrawNotice() {
    werase(stdscr);
    const std::string text = TooSmallNotice;
    const int width = std::max(COLS, 1);
    for (int start = 0, y = 0; start < static_cast<int>(text.size()) && y < LINES;
         start += width, ++y)
        mvwaddnstr(stdscr, y, 0, text.c_str() + start, width);
    leaveok(stdscr, TRUE);
    if (cursorShown != CursorShape::Hidden) curs_set(0);
    cursorShown = CursorShape::Hidden;
    wnoutrefresh(stdscr);
    doupdate();
}

void CursesTerminal::State::ReadInput() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (inputEnded || poll(&p, 1, 0) <= 0) return;
    char buf[4096];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
        decoder.Feed(std::string_view(buf, static_cast<size_t>(n)), clock.Now());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputEnded = true;  // end of input, or the terminal hung up
    }
}

void CursesTerminal::State::WaitOnce(Seconds wake) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const Seconds timeout = wake < 0 ? -1 : std::max(0.0, wake - clock.Now());
    if (WaitForEvents(&p, inputEnded ? 0 : 1, timeout) > 0) ReadInput();
    HandleEvents();
}

void CursesTerminal::State::HandleEvents() {
    if (const int sig = StopSignalSeen()) throw ProgramExit{ProgramExit::Why::Signal, 0, sig};
    if (TakeResize() && curses) Resize();
}

std::string CursesTerminal::State::PlainText() const {
    std::string out;
    std::string blankRows;
    for (int r = 1; r <= ScreenRows; ++r) {
        std::string row;
        for (int c = 1; c <= ScreenCols; ++c) {
            const unsigned char ch = latest.At(r, c).ch;
            if (utf8) {
                AppendUtf8(Cp437Picture(ch), row);
            } else {
                row.push_back(AsciiStandIn(ch));
            }
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (row.empty()) {
            blankRows += "\n";  // written only when a row with text follows
        } else {
            out += blankRows + row + "\n";
            blankRows.clear();
        }
    }
    return out;
}

CursesTerminal::CursesTerminal(Clock& clock) : s_(std::make_unique<State>(clock)) {
    State& s = *s_;
    s.inputTty = isatty(STDIN_FILENO);
    s.outputTty = isatty(STDOUT_FILENO);
    s.utf8 = ChooseUtf8Locale();
    if (s.inputTty) s.haveInputModes = tcgetattr(STDIN_FILENO, &s.inputModes) == 0;
    // Before curses starts, so that it leaves these signals to us.
    InstallTerminalSignals(STDIN_FILENO, s.haveInputModes ? &s.inputModes : nullptr);
    if (s.outputTty) {
        s.Open();
        s.crashReset = Bytes(Capability("sgr0")) + Bytes(Capability("cnorm"));
        SetCrashReset(STDOUT_FILENO, s.crashReset);
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
            (ws.ws_row != LINES || ws.ws_col != COLS))
            resizeterm(ws.ws_row, ws.ws_col);
        s.tooSmall = LINES < ScreenRows || COLS < ScreenCols;
        if (s.tooSmall) s.DrawNotice();
    }
    if (s.haveInputModes) s.TakeInputRaw();
}

CursesTerminal::~CursesTerminal() { Restore(ScreenRows, 1); }

void CursesTerminal::Show(const Screen& screen) {
    State& s = *s_;
    s.latest = screen;
    s.haveLatest = true;
    if (!s.curses) return;
    s.HandleEvents();
    while (s.tooSmall) {  // the program goes on once the terminal is large enough
        if (s.inputEnded && s.decoder.Empty()) s.Gone();
        s.WaitOnce(-1);
    }
    s.Paint();
}

std::string CursesTerminal::PollKey() {
    State& s = *s_;
    s.HandleEvents();
    if (!s.decoder.HasKey(s.clock.Now())) s.ReadInput();
    std::string key = s.decoder.Next(s.clock.Now());
    if (key.empty() && s.inputEnded && s.decoder.Empty()) s.Gone();
    return key;
}

bool CursesTerminal::WaitForKey(Seconds deadline) {
    State& s = *s_;
    for (;;) {
        s.HandleEvents();
        const Seconds now = s.clock.Now();
        const bool haveKey = s.decoder.HasKey(now);
        if (haveKey && !s.tooSmall) return true;
        if (s.inputEnded && s.decoder.Empty()) s.Gone();
        if (deadline >= 0 && now >= deadline) return false;
        Seconds wake = deadline;
        const Seconds settles = haveKey ? -1 : s.decoder.Deadline();
        if (settles >= 0 && (wake < 0 || settles < wake)) wake = settles;
        s.WaitOnce(wake);
    }
}

void CursesTerminal::DiscardKeys() {
    State& s = *s_;
    if (!s.inputTty) return;  // redirected input holds no keys typed ahead
    tcflush(STDIN_FILENO, TCIFLUSH);
    s.decoder.Clear();
}

// The held signals get their moment, without waiting, as in a wait for a key.
void CursesTerminal::CheckForStop() {
    WaitForEvents(nullptr, 0, 0);
    s_->HandleEvents();
}

bool CursesTerminal::Interactive() { return s_->inputTty && s_->outputTty; }

bool CursesTerminal::InputIsTerminal() { return s_->inputTty; }

bool CursesTerminal::ReadLine(std::string& line) {
    State& s = *s_;
    for (;;) {
        s.HandleEvents();
        std::string raw;
        if (s.decoder.TakeLine(raw, s.inputEnded)) {
            line = Cp437FromUtf8(raw);
            return true;
        }
        if (s.inputEnded) return false;
        s.WaitOnce(-1);
    }
}

void CursesTerminal::Bell() {
    if (s_->curses) beep();
}

void CursesTerminal::Restore(int row, int col) {
    State& s = *s_;
    if (s.restored) return;
    s.restored = true;
    if (s.curses) {
        if (col > ScreenCols) {
            if (row < ScreenRows) {
                ++row;
                col = 1;
            } else {
                col = ScreenCols;
            }
        }
        int y = LINES - 1, x = 0;
        if (!s.tooSmall) {
            y = (LINES - ScreenRows) / 2 + std::clamp(row, 1, ScreenRows) - 1;
            x = (COLS - ScreenCols) / 2 + std::clamp(col, 1, ScreenCols) - 1;
        }
        endwin();  // leaves the cursor at the bottom: put it where the program left it
        std::string tail;
        if (const char* cup = Capability("cup")) tail += Bytes(tiparm(cup, y, x));
        if (s.cursorStyleUsed) tail += s.cursorStyleReset;
        WriteAll(STDOUT_FILENO, tail);
    } else if (!s.outputTty && s.haveLatest) {
        WriteAll(STDOUT_FILENO, s.PlainText());
    }
    if (s.haveInputModes) tcsetattr(STDIN_FILENO, TCSANOW, &s.inputModes);
    RemoveTerminalSignals();
}

}  // namespace tw
