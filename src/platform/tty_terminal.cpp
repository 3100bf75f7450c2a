#include "platform/tty_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "platform/terminal_input.h"
#include "platform/terminal_painter.h"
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

}  // namespace

// The two halves joined: the keyboard and the screen, the waits for both,
// and the stops that hand the terminal back and take it again.
struct TtyTerminal::State {
    explicit State(Clock& c) : clock(c), input(c), painter(c) {}

    Clock& clock;
    bool utf8 = false;
    bool asciiFrames = false;  // frames of plain ASCII on any terminal
    TerminalInput input;
    TerminalPainter painter;
    bool restored = false;
    bool handedBack = false;  // given back at a stop, not yet taken again

    Result<void, TerminalError> Open();
    bool InTheForeground() const;
    void WaitForForeground();
    void GiveModesBack();
    void Suspend();
    void Continue();
    // Takes what the keyboard has sent; `readable`: poll already said so.
    void ReadInput(bool readable = false);
    bool KeyWaiting();
    void WaitOnce(Seconds wake);
    void HandleEvents();
    [[noreturn]] void Gone() { throw ProgramExit{ProgramExit::Why::TerminalGone, 0, SIGHUP}; }
};

Result<void, TerminalError> TtyTerminal::State::Open() {
    if (!LoadTerminfo(STDOUT_FILENO).Ok()) return TerminalError::NoEntry;
    TerminalCapabilities caps = ReadTerminalCapabilities();
    // A tmux pane, whatever TERM it claims, repeats only single-byte characters.
    caps.repUtf8 = std::getenv("TMUX") == nullptr;
    // Without a cursor address it can use, no screen can be drawn.
    if (caps[Capability::Cup].empty()) return TerminalError::NoCursorAddress;
    painter.Open(caps, utf8, asciiFrames, TerminalKeyModes(caps));
    return {};
}

// A job in the background leaves the terminal to the shell: it neither draws
// nor sets modes, which would also have the terminal stop it (SIGTTOU).
bool TtyTerminal::State::InTheForeground() const { return InForeground(STDIN_FILENO); }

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
    if (InTheForeground()) input.GiveModesBack();
}

// A stop asked from outside (SIGTSTP): the terminal as it was while the
// program is stopped, and the program's own modes and screen again after.
void TtyTerminal::State::Suspend() {
    painter.HandBack();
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
    input.MakeRaw();
    painter.OutputModesSet();
    painter.TakeBack();
}

void TtyTerminal::State::ReadInput(bool readable) {
    if (!input.Read(readable)) return;
    painter.KeyCame();
    if (painter.TooSmall()) input.DropKeysAtNotice();
}

// A typed key that has arrived and will replace the frame about to be drawn.
bool TtyTerminal::State::KeyWaiting() {
    if (input.HasKey()) return true;
    ReadInput();
    return input.HasKey();
}

// Waits for keys, signals, a terminal that takes the output it has not
// taken yet and a line that has room for the frame owed, all at once: a
// terminal that takes nothing holds nothing back.
void TtyTerminal::State::WaitOnce(Seconds wake) {
    pollfd p[2];
    nfds_t count = 0;
    if (!input.Ended()) p[count++] = {STDIN_FILENO, POLLIN, 0};
    if (painter.HasUnsent()) p[count++] = {painter.OutputFd(), POLLOUT, 0};
    if (const std::optional<Seconds> drawAt = painter.OwedFrameAt();
        drawAt && (wake < 0 || *drawAt < wake))
        wake = *drawAt;
    const Seconds timeout = wake < 0 ? -1 : std::max(0.0, wake - clock.Now());
    if (WaitForEvents(p, count, timeout) > 0) {
        for (nfds_t i = 0; i < count; ++i) {
            if (p[i].revents == 0) continue;
            if (p[i].events == POLLIN) {
                ReadInput(true);
            } else {
                painter.SendUnsent();
            }
        }
    }
    painter.ShowOwedFrame();
    HandleEvents();
}

void TtyTerminal::State::HandleEvents() {
    if (const int sig = StopSignalSeen()) throw ProgramExit{ProgramExit::Why::Signal, 0, sig};
    if (TakeSuspendRequest()) Suspend();
    if (TakeContinued()) Continue();
    if (TakeResize() && painter.Drives()) painter.Resize();
}

std::string TerminalErrorMessage(TerminalError /*error*/) {
    const char* term = std::getenv("TERM");
    return term && *term ? std::string("cannot drive the terminal (TERM=") + term + ")"
                         : "cannot drive the terminal (TERM is not set)";
}

TtyTerminal::TtyTerminal(Clock& clock) : s_(std::make_unique<State>(clock)) {}

Result<std::unique_ptr<TtyTerminal>, TerminalError> TtyTerminal::Open(Clock& clock,
                                                                      bool asciiFrames) {
    // Given back by its destructor, however far the taking over came.
    std::unique_ptr<TtyTerminal> terminal(new TtyTerminal(clock));
    State& s = *terminal->s_;
    s.input.Take();
    s.utf8 = TakeUsersLocale();
    s.asciiFrames = asciiFrames;
    if (!s.utf8) s.input.SetUpperHalf(UpperHalfCharacters());
    // Before the terminal is taken over, so that a crash can give it back.
    InstallTerminalSignals(STDIN_FILENO, s.input.Modes());
    s.WaitForForeground();
    if (const Result<void, TerminalError> opened = s.Open(); !opened.Ok()) return opened.Error();
    s.painter.Resize();
    s.input.LearnTerminalKeys();
    s.input.MakeRaw();
    s.painter.OutputModesSet();
    return terminal;
}

TtyTerminal::~TtyTerminal() { Restore(ScreenRows, 1); }

void TtyTerminal::Show(const Screen& screen) {
    State& s = *s_;
    s.painter.SetLatest(screen);
    if (!s.painter.Drives()) return;
    s.HandleEvents();
    while (s.painter.TooSmall()) {  // the program goes on once the terminal is large enough
        if (s.input.Exhausted()) s.Gone();
        s.WaitOnce(-1);
    }
    // The screen always ends up drawn once no key waits.
    s.painter.ShowLatest(s.KeyWaiting());
}

std::string TtyTerminal::PollKey() {
    State& s = *s_;
    s.HandleEvents();
    if (!s.input.HasKey()) s.ReadInput();
    std::string key = s.input.NextKey();
    if (key.empty() && s.input.Exhausted()) s.Gone();
    if (key.empty()) s.painter.DrawHeldFrame();
    return key;
}

bool TtyTerminal::WaitForKey(Seconds deadline) {
    State& s = *s_;
    for (;;) {
        s.HandleEvents();
        const Seconds now = s.clock.Now();
        const bool haveKey = s.input.HasKey();
        if (haveKey && !s.painter.TooSmall()) return true;
        if (s.input.Exhausted()) s.Gone();
        if (deadline >= 0 && now >= deadline) return false;
        Seconds wake = deadline;
        const Seconds settles = haveKey ? -1 : s.input.Settles();
        if (settles >= 0 && (wake < 0 || settles < wake)) wake = settles;
        s.painter.DrawHeldFrame();
        s.WaitOnce(wake);
    }
}

void TtyTerminal::DiscardKeys() { s_->input.Discard(); }

// The held signals get their moment, without waiting, as in a wait for a key.
void TtyTerminal::CheckForStop() {
    WaitForEvents(nullptr, 0, 0);
    s_->HandleEvents();
}

bool TtyTerminal::Interactive() { return true; }

void TtyTerminal::Bell() { s_->painter.Bell(); }

void TtyTerminal::Restore(int row, int col) {
    State& s = *s_;
    if (s.restored) return;
    s.restored = true;
    if (!s.handedBack) s.painter.Leave(row, col);
    s.GiveModesBack();
    RemoveTerminalSignals();
    s.painter.Close();
}

}  // namespace tw
