#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "console/console.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_keys.h"
#include "platform/terminfo.h"

namespace tw {

// Pastes marked as such (bracketed paste), so that the key decoder never
// takes a paste for keys: by the entry's own strings where it has them;
// else by xterm's where the entry hides the cursor with a DEC private mode
// (xterm, tmux, screen, the Linux console ...), since terminals that take
// those modes ignore a mode they do not know. Others (vt100) stay as they
// are, and so does a terminal that could not be told to stop.
KeyModes TerminalKeyModes(const TerminalCapabilities& caps) {
    KeyModes modes;
    modes.keypadOn = WithoutPadding(TerminfoString("smkx"));
    std::string pasteOn = WithoutPadding(TerminfoString("BE"));
    std::string pasteOff = WithoutPadding(TerminfoString("BD"));
    if (pasteOn.empty() && caps[Capability::Civis].starts_with("\x1b[?")) {
        pasteOn = "\x1b[?2004h";
        pasteOff = "\x1b[?2004l";
    }
    if (!pasteOff.empty()) modes.pasteOn = pasteOn;
    modes.off = WithoutPadding(TerminfoString("rmkx")) + pasteOff;
    return modes;
}

void TerminalInput::Take() { haveModes_ = tcgetattr(STDIN_FILENO, &modes_) == 0; }

void TerminalInput::MakeRaw() {
    if (!haveModes_) return;
    // Every key arrives as bytes: no signals from Ctrl+C, Ctrl+Z or Ctrl+\,
    // no flow control from Ctrl+S and Ctrl+Q, Enter as 13.
    termios t = modes_;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // A line feed the screen writer sends is not to grow a carriage return.
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

void TerminalInput::GiveModesBack() {
    if (haveModes_) tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
}

void TerminalInput::LearnTerminalKeys() {
    decoder_.SetTerminalKeys(TerminalKeySequences(
        [](const std::string& name) { return WithoutPadding(TerminfoString(name.c_str())); }));
}

bool TerminalInput::Read(bool readable) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (ended_ || (!readable && poll(&p, 1, 0) <= 0)) return false;
    char buf[4096];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
        decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), clock_.Now());
        return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN))
        ended_ = true;  // end of input, or the terminal hung up
    return false;
}

// Keys typed while the too-small notice hides the screen are not kept for
// it: nobody saw what they would do. Ctrl+C ends the program there as an
// interrupt from outside does.
void TerminalInput::DropKeysAtNotice() {
    const Seconds now = clock_.Now();
    for (std::string key = decoder_.Next(now); !key.empty(); key = decoder_.Next(now))
        if (key == "\x03") throw ProgramExit{ProgramExit::Why::Signal, 0, SIGINT};
    decoder_.Clear();  // the start of a key still coming: its rest is dropped too
}

void TerminalInput::Discard() {
    tcflush(STDIN_FILENO, TCIFLUSH);
    decoder_.Clear();
}

}  // namespace tw
