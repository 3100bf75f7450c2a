#include "platform/terminal_painter.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>

#include "platform/terminal_capabilities.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo.h"

namespace tw {
void TerminalPainter::Open(const TerminalCapabilities& caps, bool utf8, bool asciiFrames,
                           const KeyModes& keys) {
    const int colours = TerminfoNumber("colors");
    const bool setsColours =
        (!caps[Capability::Setaf].empty() && !caps[Capability::Setab].empty()) ||
        (!caps[Capability::Setf].empty() && !caps[Capability::Setb].empty());
    look_.colours = !setsColours    ? Colours::None
                    : colours >= 16 ? Colours::Sixteen
                    : colours >= 8  ? Colours::EightAndBold
                                    : Colours::None;
    look_.utf8 = utf8;
    look_.asciiFrames = asciiFrames;
    if (!utf8 && !asciiFrames && !caps[Capability::Smacs].empty())
        look_.lineDrawing = TerminfoString("acsc");
    cursorStyles_ = !caps[Capability::Ss].empty();
    writer_ = std::make_unique<TerminalWriter>(caps);
    starting_ = keys.keypadOn;
    if (!look_.lineDrawing.empty()) starting_ += WithoutPadding(TerminfoString("enacs"));
    starting_ += keys.pasteOn;
    keysOff_ = keys.off;
    bell_ = WithoutPadding(TerminfoString("bel"));
    crashReset_ =
        WithoutPadding(caps[Capability::Sgr0]) + WithoutPadding(caps[Capability::Cnorm]) + keysOff_;
    // A scroll region a frame left set goes too, the cursor kept where it is.
    if (const std::string region = writer_->ScrollRegionReset(); !region.empty())
        crashReset_ = WithoutPadding(TerminfoString("sc")) + region +
                      WithoutPadding(TerminfoString("rc")) + crashReset_;
    drive_ = true;
    sender_.Open();
    sender_.Send(starting_);
    SetCrashReset(sender_.Fd(), crashReset_);
}

bool TerminalPainter::FrameOwed() const {
    return owed_ && drive_ && haveLatest_ && !tooSmall_ && !pacing_.Holding();
}

std::optional<Seconds> TerminalPainter::OwedFrameAt() const {
    if (sender_.HasUnsent() || !FrameOwed()) return std::nullopt;
    return sender_.FrameAt(owed_);
}

// Once the terminal has taken every frame sent and its line has carried
// them, it gets the latest screen: the frames asked for meanwhile are never
// sent.
void TerminalPainter::ShowOwedFrame() {
    if (!sender_.HasUnsent() && FrameOwed()) Paint();
}

void TerminalPainter::Resize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        lines_ = ws.ws_row;
        cols_ = ws.ws_col;
    } else {
        lines_ = std::max(TerminfoNumber("lines"), 1);
        cols_ = std::max(TerminfoNumber("cols"), 1);
    }
    tooSmall_ = lines_ < ScreenRows || cols_ < ScreenCols;
    writer_->Forget(cols_, lines_);
    havePainted_ = false;
    if (tooSmall_) {
        DrawNotice();
    } else if (haveLatest_) {
        Paint();
    }
}

void TerminalPainter::OutputModesSet() {
    if (!drive_) return;
    termios modes{};
    writer_->LineFeedsKeepColumn(tcgetattr(STDOUT_FILENO, &modes) == 0 &&
                                 ((modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0));
}

void TerminalPainter::SetLatest(const Screen& screen) {
    latest_ = screen;
    haveLatest_ = true;
}

void TerminalPainter::ShowLatest(bool keyWaiting) {
    if (pacing_.DrawNow(keyWaiting, clock_.Now())) Paint();
}

void TerminalPainter::DrawHeldFrame() {
    if (!pacing_.Holding() || !drive_ || tooSmall_) return;
    pacing_.Drawn();
    Paint();
}

void TerminalPainter::Paint() {
    // ShowOwedFrame draws it once the terminal took the last one and its line has room.
    if (sender_.HasUnsent() || sender_.FrameAt(owed_) > clock_.Now()) {
        if (!owed_) sender_.FrameWaits();
        writer_->HoldFrameBack();
        owed_ = true;
        return;
    }
    SendFrame();
}

// The latest screen, sent now however far behind the terminal is.
void TerminalPainter::SendFrame() {
    owed_ = false;
    const CursorTarget cursor = ScreenCursor(latest_, cols_, lines_, cursorStyles_);
    if (havePainted_) {
        const std::bitset<ScreenRows> rows = RowsChanged(painted_, latest_);
        if (rows.none() && painted_.cursorRow == latest_.cursorRow &&
            painted_.cursorCol == latest_.cursorCol && painted_.cursorShape == latest_.cursorShape)
            return;
        sender_.Send(writer_->Frame(frame_, cursor,
                                    UpdateScreenGrid(frame_, painted_, latest_, rows, look_)));
    } else {
        frame_ = ScreenGrid(latest_, cols_, lines_, look_);
        sender_.Send(writer_->Frame(frame_, cursor));
    }
    if (!cursorStyleUsed_ && writer_->UsedCursorStyle()) {
        cursorStyleUsed_ = true;
        SetCrashReset(sender_.Fd(),
                      crashReset_ + WithoutPadding(TerminfoString(NameOf(Capability::Se))));
    }
    painted_ = latest_;
    havePainted_ = true;
}

void TerminalPainter::DrawNotice() {
    sender_.Send(writer_->Frame(NoticeGrid(cols_, lines_, look_, noticeRows_), {}));
}

void TerminalPainter::Bell() {
    if (drive_) sender_.Send(bell_);
}

// The terminal row (0-based) below everything the screen shows and below the
// console's cursor at `row`, `col` (column 81: the next row is pending); it
// is the terminal's height when that row would lie below its bottom.
int TerminalPainter::RowBelowScreen(int row, int col) const {
    if (tooSmall_) return std::min(noticeRows_, lines_);
    int below = row + (col > ScreenCols ? 1 : 0);
    if (haveLatest_) below = std::max(below, LastUsedRow(latest_) + 1);
    return std::min(ScreenTop(lines_) + below - 1, lines_);
}

// The bytes that give the terminal back with the cursor below the screen.
std::string TerminalPainter::Leaving(int row, int col) {
    return writer_->Leave(RowBelowScreen(row, col)) + keysOff_;
}

void TerminalPainter::HandBack() {
    if (drive_ && sender_.FlushUnsent()) {
        sender_.Send(Leaving(1, 1));
        sender_.FlushUnsent();
    }
}

// A shell may have set another line speed meanwhile.
void TerminalPainter::TakeBack() {
    if (!drive_) return;
    sender_.MeasureLine();
    sender_.Send(starting_);
    Resize();
}

void TerminalPainter::Leave(int row, int col) {
    if (!drive_ || !sender_.FlushUnsent()) return;
    // The last screen goes out even to a line that is behind.
    if (haveLatest_ && !tooSmall_) {
        pacing_.Drawn();
        SendFrame();
    }
    sender_.Send(Leaving(row, col));
    sender_.FlushUnsent();
}

void TerminalPainter::Close() {
    sender_.Close();
    drive_ = false;  // a bell rung later goes nowhere
}

}  // namespace tw
