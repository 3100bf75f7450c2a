// The bytes on their way to the terminal: written as far as it takes them
// now, the rest kept, in order, for the waits to send once it takes more,
// and the line's pace that says when it has room for the next frame. A job
// in the background sends nothing: the terminal is drawn again after `fg`.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

#include "console/devices.h"
#include "platform/line_pacing.h"

namespace tw {

class TerminalSender {
public:
    explicit TerminalSender(Clock& clock) : clock_(clock) {}

    // Sends to standard output's terminal, while the program is the
    // foreground job of the terminal standard input is.
    void Open();
    int Fd() const { return fd_; }
    // The line's speed again: a shell may have set another meanwhile.
    void MeasureLine();

    void Send(const std::string& bytes);
    bool HasUnsent() const { return !unsent_.empty(); }
    void SendUnsent();
    // At a stop or the end: what the terminal has not taken yet, waited for
    // while it takes it. False when it was dropped, so nothing that builds
    // on it is worth sending.
    bool FlushUnsent();

    // When the line takes the next frame; `owed`: a frame already waits.
    Seconds FrameAt(bool owed) const;
    void FrameWaits() { line_.FrameWaits(clock_.Now()); }
    void KeyCame() { line_.KeyCame(clock_.Now()); }
    void Close();

private:
    Clock& clock_;
    int fd_ = STDOUT_FILENO;       // where the drawing goes, never blocking
    bool ownDescription_ = false;  // fd_ is the program's own, opened not to block
    bool queueTells_ = true;       // the kernel's output queue says what the line holds
    std::string unsent_;           // drawn, but not yet taken by the terminal
    LinePacing line_;              // when the terminal's line takes the next frame
};

}  // namespace tw
