// The screen side of the real terminal: the latest screen painted through
// the screen writer, frames held back while keys come and while the line is
// behind, the too-small notice, and the bytes that leave the terminal and
// take it back. Output the terminal does not take at once waits, in order,
// for the waits to send it.
#pragma once

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "console/devices.h"
#include "console/frame_pacing.h"
#include "console/screen.h"
#include "platform/line_pacing.h"
#include "platform/terminal_grid.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"

namespace tw {

class TerminalPainter {
public:
    explicit TerminalPainter(Clock& clock) : clock_(clock) {}

    // Starts drawing on standard output's terminal by `caps`; `jobFd` tells
    // whether the program is the terminal's foreground job.
    void Open(const TerminalCapabilities& caps, bool utf8, const KeyModes& keys, int jobFd);
    bool Drives() const { return drive_; }
    bool TooSmall() const { return tooSmall_; }

    // The terminal's size again: everything is sent anew, from a cleared
    // terminal.
    void Resize();
    void SetLatest(const Screen& screen);
    // Draws the latest screen unless a key waiting would replace it.
    void ShowLatest(bool keyWaiting);
    // Before the program waits, or ends: the frame held back is drawn now.
    void DrawHeldFrame();
    void KeyCame() { line_.KeyCame(clock_.Now()); }
    void Bell();

    // The output description the waits watch, and what waits for it.
    int OutputFd() const { return outputFd_; }
    bool HasUnsent() const { return !unsent_.empty(); }
    void SendUnsent();
    // When the frame owed is to be drawn, if one is.
    std::optional<Seconds> OwedFrameAt() const;
    void ShowOwedFrame();

    // At a stop: the terminal as it was. TakeBack after it.
    void HandBack();
    void TakeBack();
    // At the end: the last screen, then the cursor below the screen and
    // `row`, `col` (column 81: the next row is pending).
    void Leave(int row, int col);
    // At the end, when the output is no terminal: the last screen as text.
    void WritePlainText(bool utf8) const;
    void Close();

private:
    void Send(const std::string& bytes);
    bool FlushUnsent();
    Seconds LineTakesFrameAt() const;
    bool FrameOwed() const;
    void Paint();
    void SendFrame();
    void DrawNotice();
    int RowBelowScreen(int row, int col) const;
    std::string Leaving(int row, int col);

    Clock& clock_;
    bool drive_ = false;            // the output is a terminal that is drawn on
    int jobFd_ = STDOUT_FILENO;     // whose foreground job may draw
    int outputFd_ = STDOUT_FILENO;  // where the drawing goes, never blocking
    std::string unsent_;            // drawn, but not yet taken by the terminal
    LinePacing line_;               // when the terminal's line takes the next frame
    bool owed_ = false;             // a frame waits for the terminal to take the ones before
    int lines_ = 0, cols_ = 0;
    bool tooSmall_ = false;
    int noticeRows_ = 0;  // rows the too-small notice takes
    TerminalLook look_;
    bool cursorStyles_ = false;  // the terminal sets the cursor's style
    bool cursorStyleUsed_ = false;
    std::unique_ptr<TerminalWriter> writer_;
    std::string starting_;  // key modes on, line drawing set up
    std::string keysOff_;   // key modes off
    std::string bell_;
    std::string crashReset_;  // what a crash writes: attributes and cursor back to normal
    Screen latest_;           // the screen the program wants shown
    bool haveLatest_ = false;
    Screen painted_;      // what the terminal has been sent
    TerminalGrid frame_;  // and as the terminal's cells
    bool havePainted_ = false;
    FramePacing pacing_;
};

}  // namespace tw
