#include "platform/tty_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "platform/frame_pacing.h"
#include "platform/key_decoder.h"
#include "platform/line_pacing.h"
#include "platform/nonblocking_write.h"
#include "platform/terminal_grid.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_output.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo.h"

namespace tw {
namespace {

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The user's character set is the terminal's: true when it is UTF-8.
bool TakeUsersLocale() {
    std::setlocale(LC_CTYPE, "");
    return LocaleIsUtf8();
}

// The characters the bytes 128-255 stand for in a character set of one
// byte a character, as keys typed in it; 0 where a byte stands for none, as
// for every such byte of a character set with longer characters.
std::vector<char32_t> UpperHalfCharacters() {
    std::vector<char32_t> upper(128, 0);
    if (MB_CUR_MAX != 1) return upper;
    for (int b = 128; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        std::mbstate_t state{};
        if (std::mbrtowc(&wide, &byte, 1, &state) == 1)
            upper[b - 128] = static_cast<char32_t>(wide);
    }
    return upper;
}

// The terminal's output on a file description of the program's own that
// never blocks. O_NONBLOCK set on standard output would be set for the shell
// and every program sharing the terminal, and stay set after a SIGKILL. A
// terminal the user may not open again (after su) is written through
// standard output, O_NONBLOCK set only for each write.
int OpenOutputWithoutBlocking() {
    const char* name = ttyname(STDOUT_FILENO);
    const int fd = name ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    return fd >= 0 ? fd : STDOUT_FILENO;
}

// The output line's speed in baud; 0 when the terminal reports none.
int LineBaud(int fd) {
    static constexpr std::pair<speed_t, int> speeds[] = {
        {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
        {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
        {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
        {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
        {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    termios t{};
    if (tcgetattr(fd, &t) != 0) return 0;
    const speed_t speed = cfgetospeed(&t);
    for (const auto& [code, baud] : speeds)
        if (code == speed) return baud;
    return 0;
}

}  // namespace

struct TtyTerminal::State {
    explicit State(Clock& c) : clock(c) {}

    Clock& clock;
    bool inputTty = false;
    bool outputTty = false;
    bool utf8 = false;
    bool drive = false;            // the output is a terminal that is drawn on
    int outputFd = STDOUT_FILENO;  // where the drawing goes, never blocking
    std::string unsent;            // drawn, but not yet taken by the terminal
    LinePacing line;               // when the terminal's line takes the next frame
    bool owed = false;             // a frame waits for the terminal to take the ones before
    int lines = 0, cols = 0;
    TerminalLook look;
    bool cursorStyles = false;  // the terminal sets the cursor's style
    std::unique_ptr<TerminalWriter> writer;
    std::string starting;  // keypad in application mode, line drawing set up
    std::string keypadOff;
    std::string pasteOff;  // ends bracketed paste; empty where it is not on
    std::string bell;
    bool cursorStyleUsed = false;
    std::string crashReset;  // what a crash writes: attributes and cursor back to normal
    int noticeRows = 0;      // rows the too-small notice takes
    termios inputModes{};
    bool haveInputModes = false;
    KeyDecoder decoder;
    bool inputEnded = false;
    bool tooSmall = false;
    Screen latest;  // the screen the program wants shown
    bool haveLatest = false;
    Screen painted;      // what the terminal has been sent
    TerminalGrid frame;  // and as the terminal's cells
    bool havePainted = false;
    bool restored = false;
    bool handedBack = false;  // given back at a stop, not yet taken again
    FramePacing pacing;

    void Open();
    void MarkPastes(const TerminalCapabilities& caps);
    bool InTheForeground() const;
    void WaitForForeground();
    void GiveModesBack();
    void Send(const std::string& bytes);
    void SendUnsent();
    bool FlushUnsent();
    Seconds LineTakesFrameAt() const;
    bool FrameOwed() const;
    void ShowOwedFrame();
    void TakeInputRaw();
    void Resize();
    void Paint();
    void SendFrame();
    void DrawLastFrame();
    void DrawNotice();
    int RowBelowScreen(int row, int col) const;
    std::string Leaving(int row, int col);
    void Suspend();
    void Continue();
    // Takes what the keyboard has sent; `readable`: poll already said so.
    void ReadInput(bool readable = false);
    void DropKeysAtNotice();
    bool KeyWaiting();
    void ShowLatest();
    void DrawHeldFrame();
    void WaitOnce(Seconds wake);
    void HandleEvents();
    [[noreturn]] void Gone() { throw ProgramExit{ProgramExit::Why::TerminalGone, 0, SIGHUP}; }
};

void TtyTerminal::State::Open() {
    // Without a cursor address it can use, no screen can be drawn.
    TerminalCapabilities caps =
        LoadTerminfo(STDOUT_FILENO) ? ReadTerminalCapabilities() : TerminalCapabilities{};
    // A tmux pane, whatever TERM it claims, repeats only single-byte characters.
    caps.repUtf8 = std::getenv("TMUX") == nullptr;
    if (caps[Capability::Cup].empty()) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error(term && *term
                                     ? std::string("cannot drive the terminal (TERM=") + term + ")"
                                     : "cannot drive the terminal (TERM is not set)");
    }
    const int colours = TerminfoNumber("colors");
    const bool setsColours =
        (!caps[Capability::Setaf].empty() && !caps[Capability::Setab].empty()) ||
        (!caps[Capability::Setf].empty() && !caps[Capability::Setb].empty());
    look.colours = !setsColours    ? Colours::None
                   : colours >= 16 ? Colours::Sixteen
                   : colours >= 8  ? Colours::EightAndBold
                                   : Colours::None;
    look.utf8 = utf8;
    if (!utf8 && !look.asciiFrames && !caps[Capability::Smacs].empty())
        look.lineDrawing = TerminfoString("acsc");
    cursorStyles = !caps[Capability::Ss].empty();
    writer = std::make_unique<TerminalWriter>(caps);
    // The keypad in application mode: its Enter then differs from Ctrl+J.
    starting = WithoutPadding(TerminfoString("smkx"));
    if (!look.lineDrawing.empty()) starting += WithoutPadding(TerminfoString("enacs"));
    keypadOff = WithoutPadding(TerminfoString("rmkx"));
    MarkPastes(caps);
    bell = WithoutPadding(TerminfoString("bel"));
    crashReset = WithoutPadding(caps[Capability::Sgr0]) + WithoutPadding(caps[Capability::Cnorm]) +
                 keypadOff + pasteOff;
    // A scroll region a frame left set goes too, the cursor kept where it is.
    if (const std::string region = writer->ScrollRegionReset(); !region.empty())
        crashReset = WithoutPadding(TerminfoString("sc")) + region +
                     WithoutPadding(TerminfoString("rc")) + crashReset;
    drive = true;
    outputFd = OpenOutputWithoutBlocking();
    line.SetSpeed(LineBaud(outputFd));
    Send(starting);
}

// A job in the background leaves the terminal to the shell: it neither draws
// nor sets modes, which would also have the terminal stop it (SIGTTOU).
bool TtyTerminal::State::InTheForeground() const {
    return !(inputTty || outputTty) || InForeground(inputTty ? STDIN_FILENO : STDOUT_FILENO);
}

// Before the terminal is taken: in the background the program stops as a
// job that wants its terminal does (SIGTTOU), until `fg`. A terminating
// signal that came meanwhile (bash's `kill %1` is SIGTERM, then SIGCONT)
// ends the program from where it is.
void TtyTerminal::State::WaitForForeground() {
    for (;;) {
        WaitForEvents(nullptr, 0, 0);
        if (const int sig = StopSignalSeen()) throw ProgramExit{ProgramExit::Why::Signal, 0, sig};
        if (InTheForeground()) return;
        if (!StopUntilContinued(SIGTTOU)) Gone();  // no shell will ever hand it over
    }
}

void TtyTerminal::State::GiveModesBack() {
    if (haveInputModes && InTheForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &inputModes);
}

// Bytes for the terminal: written as far as it takes them now, the rest
// kept, in order, for the waits to send once it takes more.
void TtyTerminal::State::Send(const std::string& bytes) {
    if (!InTheForeground()) return;  // the terminal is drawn again after `fg`
    unsent += bytes;
    SendUnsent();
}

void TtyTerminal::State::SendUnsent() {
    size_t done = 0;
    size_t written = 0;
    while (done < unsent.size()) {
        const ssize_t n = WriteNow(outputFd, unsent.data() + done, unsent.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            written += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else {
            done = unsent.size();  // the terminal is gone; nothing more can be shown
        }
    }
    unsent.erase(0, done);
    if (written > 0) line.Sent(written, clock.Now());
}

// At a stop or the end: what the terminal has not taken yet, waited for
// while it takes it. False when it was dropped, so nothing that builds on
// it is worth sending.
bool TtyTerminal::State::FlushUnsent() {
    const bool sent = InTheForeground() && WriteWithoutBlocking(outputFd, unsent, StalledOutput);
    unsent.clear();
    return sent;
}

// When the terminal's line takes the next frame: once it has carried all
// but a little of what it was given; a frame already owed to a line that
// was behind also waits for a burst of keys to pause.
Seconds TtyTerminal::State::LineTakesFrameAt() const {
    int queued = 0;
    if (ioctl(outputFd, TIOCOUTQ, &queued) != 0) queued = 0;
    return owed ? line.DrawAt(queued, clock.Now()) : line.RoomAt(queued, clock.Now());
}

bool TtyTerminal::State::FrameOwed() const {
    return owed && drive && haveLatest && !tooSmall && !pacing.Holding();
}

// Once the terminal has taken every frame sent and its line has carried
// them, it gets the latest screen: the frames asked for meanwhile are never
// sent.
void TtyTerminal::State::ShowOwedFrame() {
    if (FrameOwed()) Paint();
}

// Pastes marked as such (bracketed paste), so that the key decoder never
// takes a paste for keys: by the entry's own strings where it has them;
// else by xterm's where the entry hides the cursor with a DEC private mode
// (xterm, tmux, screen, the Linux console ...), since terminals that take
// those modes ignore a mode they do not know. Others (vt100) stay as they
// are, and so does a terminal that could not be told to stop.
void TtyTerminal::State::MarkPastes(const TerminalCapabilities& caps) {
    std::string on = WithoutPadding(TerminfoString("BE"));
    pasteOff = WithoutPadding(TerminfoString("BD"));
    if (on.empty() && caps[Capability::Civis].starts_with("\x1b[?")) {
        on = "\x1b[?2004h";
        pasteOff = "\x1b[?2004l";
    }
    if (pasteOff.empty()) return;
    starting += on;
}

void TtyTerminal::State::TakeInputRaw() {
    // Every key arrives as bytes: no signals from Ctrl+C, Ctrl+Z or Ctrl+\,
    // no flow control from Ctrl+S and Ctrl+Q, Enter as 13.
    termios t = inputModes;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // A line feed the screen writer sends is not to grow a carriage return.
    if (outputTty) t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

void TtyTerminal::State::Resize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        lines = ws.ws_row;
        cols = ws.ws_col;
    } else {
        lines = std::max(TerminfoNumber("lines"), 1);
        cols = std::max(TerminfoNumber("cols"), 1);
    }
    tooSmall = lines < ScreenRows || cols < ScreenCols;
    writer->Forget(cols, lines);  // everything is sent again, from a cleared terminal
    havePainted = false;
    if (tooSmall) {
        DrawNotice();
    } else if (haveLatest) {
        Paint();
    }
}

void TtyTerminal::State::Paint() {
    // ShowOwedFrame draws it once the terminal took the last one and its line has room.
    if (!unsent.empty() || LineTakesFrameAt() > clock.Now()) {
        if (!owed) line.FrameWaits(clock.Now());
        writer->HoldFrameBack();
        owed = true;
        return;
    }
    SendFrame();
}

// The latest screen, sent now however far behind the terminal is.
void TtyTerminal::State::SendFrame() {
    owed = false;
    const CursorTarget cursor = ScreenCursor(latest, cols, lines, cursorStyles);
    if (havePainted) {
        const std::bitset<ScreenRows> rows = RowsChanged(painted, latest);
        if (rows.none() && painted.cursorRow == latest.cursorRow &&
            painted.cursorCol == latest.cursorCol && painted.cursorShape == latest.cursorShape)
            return;
        Send(writer->Frame(frame, cursor, UpdateScreenGrid(frame, painted, latest, rows, look)));
    } else {
        frame = ScreenGrid(latest, cols, lines, look);
        Send(writer->Frame(frame, cursor));
    }
    if (!cursorStyleUsed && writer->UsedCursorStyle()) {
        cursorStyleUsed = true;
        SetCrashReset(outputFd,
                      crashReset + WithoutPadding(TerminfoString(NameOf(Capability::Se))));
    }
    painted = latest;
    havePainted = true;
}

// At the end: the last screen goes out even to a line that is behind.
void TtyTerminal::State::DrawLastFrame() {
    if (!haveLatest || tooSmall) return;
    pacing.Drawn();
    SendFrame();
}

void TtyTerminal::State::DrawNotice() {
    Send(writer->Frame(NoticeGrid(cols, lines, look, noticeRows), {}));
}

// The terminal row (0-based) below everything the screen shows and below the
// console's cursor at `row`, `col` (column 81: the next row is pending); it
// is the terminal's height when that row would lie below its bottom.
int TtyTerminal::State::RowBelowScreen(int row, int col) const {
    if (tooSmall) return std::min(noticeRows, lines);
    int below = row + (col > ScreenCols ? 1 : 0);
    if (haveLatest) below = std::max(below, LastUsedRow(latest) + 1);
    return std::min(ScreenTop(lines) + below - 1, lines);
}

// The bytes that give the terminal back with the cursor below the screen.
std::string TtyTerminal::State::Leaving(int row, int col) {
    return writer->Leave(RowBelowScreen(row, col)) + keypadOff + pasteOff;
}

// A stop asked from outside (SIGTSTP): the terminal as it was while the
// program is stopped, and the program's own modes and screen again after.
void TtyTerminal::State::Suspend() {
    if (drive && FlushUnsent()) {
        Send(Leaving(1, 1));
        FlushUnsent();
    }
    GiveModesBack();
    handedBack = true;
    StopUntilContinued(SIGTSTP);
    Continue();
}

// Going on after a stop, however it came: a shell may have used the
// terminal meanwhile and set its modes, so they are set again and the whole
// screen drawn again, once the program is in the foreground.
void TtyTerminal::State::Continue() {
    WaitForForeground();
    handedBack = false;
    if (haveInputModes) TakeInputRaw();
    if (!drive) return;
    line.SetSpeed(LineBaud(outputFd));  // the shell may have set another meanwhile
    Send(starting);
    Resize();
}

void TtyTerminal::State::ReadInput(bool readable) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (inputEnded || (!readable && poll(&p, 1, 0) <= 0)) return;
    char buf[4096];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
        decoder.Feed(std::string_view(buf, static_cast<size_t>(n)), clock.Now());
        line.KeyCame(clock.Now());
        if (tooSmall && inputTty) DropKeysAtNotice();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputEnded = true;  // end of input, or the terminal hung up
    }
}

// Keys typed while the too-small notice hides the screen are not kept for
// it: nobody saw what they would do. Ctrl+C ends the program there as an
// interrupt from outside does.
void TtyTerminal::State::DropKeysAtNotice() {
    const Seconds now = clock.Now();
    for (std::string key = decoder.Next(now); !key.empty(); key = decoder.Next(now))
        if (key == "\x03") throw ProgramExit{ProgramExit::Why::Signal, 0, SIGINT};
    decoder.Clear();  // the start of a key still coming: its rest is dropped too
}

// A typed key that has arrived and will replace the frame about to be drawn.
bool TtyTerminal::State::KeyWaiting() {
    if (!inputTty) return false;
    if (decoder.HasKey(clock.Now())) return true;
    ReadInput();
    return decoder.HasKey(clock.Now());
}

// Draws the latest screen unless a key already waiting would replace it;
// the screen always ends up drawn once no key waits.
void TtyTerminal::State::ShowLatest() {
    const bool keyWaiting = KeyWaiting();
    if (pacing.DrawNow(keyWaiting, clock.Now())) Paint();
}

// Before the program waits, or ends: the frame held back is drawn now.
void TtyTerminal::State::DrawHeldFrame() {
    if (!pacing.Holding() || !drive || tooSmall) return;
    pacing.Drawn();
    Paint();
}

// Waits for keys, signals, a terminal that takes the output it has not
// taken yet and a line that has room for the frame owed, all at once: a
// terminal that takes nothing holds nothing back.
void TtyTerminal::State::WaitOnce(Seconds wake) {
    pollfd p[2];
    nfds_t count = 0;
    if (!inputEnded) p[count++] = {STDIN_FILENO, POLLIN, 0};
    if (!unsent.empty()) p[count++] = {outputFd, POLLOUT, 0};
    if (unsent.empty() && FrameOwed()) {
        const Seconds drawAt = LineTakesFrameAt();
        if (wake < 0 || drawAt < wake) wake = drawAt;
    }
    const Seconds timeout = wake < 0 ? -1 : std::max(0.0, wake - clock.Now());
    if (WaitForEvents(p, count, timeout) > 0) {
        for (nfds_t i = 0; i < count; ++i) {
            if (p[i].revents == 0) continue;
            if (p[i].events == POLLIN) {
                ReadInput(true);
            } else {
                SendUnsent();
            }
        }
    }
    if (unsent.empty()) ShowOwedFrame();
    HandleEvents();
}

void TtyTerminal::State::HandleEvents() {
    if (const int sig = StopSignalSeen()) throw ProgramExit{ProgramExit::Why::Signal, 0, sig};
    if (TakeSuspendRequest()) Suspend();
    if (TakeContinued()) Continue();
    if (TakeResize() && drive) Resize();
}

TtyTerminal::TtyTerminal(Clock& clock, bool asciiFrames) : s_(std::make_unique<State>(clock)) {
    State& s = *s_;
    s.inputTty = isatty(STDIN_FILENO);
    s.outputTty = isatty(STDOUT_FILENO);
    s.utf8 = TakeUsersLocale();
    s.look.asciiFrames = asciiFrames;
    if (!s.utf8) s.decoder.SetUpperHalf(UpperHalfCharacters());
    if (s.inputTty) s.haveInputModes = tcgetattr(STDIN_FILENO, &s.inputModes) == 0;
    // Before the terminal is taken over, so that a crash can give it back.
    InstallTerminalSignals(STDIN_FILENO, s.haveInputModes ? &s.inputModes : nullptr);
    s.WaitForForeground();
    if (s.outputTty) {
        s.Open();
        SetCrashReset(s.outputFd, s.crashReset);
        s.Resize();
        s.decoder.SetTerminalKeys(TerminalKeySequences(
            [](const std::string& name) { return WithoutPadding(TerminfoString(name.c_str())); }));
    }
    if (s.haveInputModes) s.TakeInputRaw();
}

TtyTerminal::~TtyTerminal() { Restore(ScreenRows, 1); }

void TtyTerminal::Show(const Screen& screen) {
    State& s = *s_;
    s.latest = screen;
    s.haveLatest = true;
    if (!s.drive) return;
    s.HandleEvents();
    while (s.tooSmall) {  // the program goes on once the terminal is large enough
        if (s.inputEnded && s.decoder.Empty()) s.Gone();
        s.WaitOnce(-1);
    }
    s.ShowLatest();
}

std::string TtyTerminal::PollKey() {
    State& s = *s_;
    s.HandleEvents();
    if (!s.decoder.HasKey(s.clock.Now())) s.ReadInput();
    std::string key = s.decoder.Next(s.clock.Now());
    if (key.empty() && s.inputEnded && s.decoder.Empty()) s.Gone();
    if (key.empty()) s.DrawHeldFrame();
    return key;
}

bool TtyTerminal::WaitForKey(Seconds deadline) {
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
        s.DrawHeldFrame();
        s.WaitOnce(wake);
    }
}

void TtyTerminal::DiscardKeys() {
    State& s = *s_;
    if (!s.inputTty) return;  // redirected input holds no keys typed ahead
    tcflush(STDIN_FILENO, TCIFLUSH);
    s.decoder.Clear();
}

// The held signals get their moment, without waiting, as in a wait for a key.
void TtyTerminal::CheckForStop() {
    WaitForEvents(nullptr, 0, 0);
    s_->HandleEvents();
}

bool TtyTerminal::Interactive() { return s_->inputTty && s_->outputTty; }

bool TtyTerminal::InputIsTerminal() { return s_->inputTty; }

bool TtyTerminal::ReadLine(std::string& line) {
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

void TtyTerminal::Bell() {
    if (s_->drive) s_->Send(s_->bell);
}

void TtyTerminal::Restore(int row, int col) {
    State& s = *s_;
    if (s.restored) return;
    s.restored = true;
    if (s.drive && !s.handedBack && s.FlushUnsent()) {
        s.DrawLastFrame();
        s.Send(s.Leaving(row, col));
        s.FlushUnsent();
    }
    s.GiveModesBack();
    RemoveTerminalSignals();
    if (s.outputFd != STDOUT_FILENO) close(s.outputFd);
    s.drive = false;  // a bell rung later goes nowhere
}

}  // namespace tw
