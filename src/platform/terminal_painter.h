// The screen side of the real terminal: the latest screen painted through
// the screen writer, frames held back while keys come and while the line is
// behind, the too-small notice, and the bytes that leave the terminal and
// take it back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/devices.h"
#include "console/screen.h"
#include "platform/frame_pacing.h"
#include "platform/terminal_grid.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"
#include "platform/terminal_sender.h"

namespace tw {

class TerminalPainter {
public:
    explicit TerminalPainter(Clock& clock) : clock_(clock), sender_(clock) {}

    // Starts drawing on standard output's terminal by `caps`; `asciiFrames`:
    // frames of plain ASCII.
    void Open(const TerminalCapabilities& caps, bool utf8, bool asciiFrames, const KeyModes& keys);
    bool Drives() const { return drive_; }
    bool TooSmall() const { return tooSmall_; }

    // The terminal's size again: everything is sent anew, from a cleared
    // terminal.
    void Resize();
    // The output's line modes are set: whether a line feed keeps the column.
    void OutputModesSet();
    void SetLatest(const Screen& screen);
    // Draws the latest screen unless a key waiting would replace it.
    void ShowLatest(bool keyWaiting);
    // Before the program waits, or ends: the frame held back is drawn now.
    void DrawHeldFrame();
    void KeyCame() { sender_.KeyCame(); }
    void Bell();

    // The output description the waits watch, and what waits for it.
    int OutputFd() const { return sender_.Fd(); }
    bool HasUnsent() const { return sender_.HasUnsent(); }
    void SendUnsent() { sender_.SendUnsent(); }
    // When the frame owed is to be drawn, if one is.
    std::optional<Seconds> OwedFrameAt() const;
    void ShowOwedFrame();

    // At a stop: the terminal as it was. TakeBack after it.
    void HandBack();
    void TakeBack();
    // At the end: the last screen, then the cursor below the screen and
    // `row`, `col` (column 81: the next row is pending).
    void Leave(int row, int col);
    void Close();

private:
    bool FrameOwed() const;
    void Paint();
    void SendFrame();
    void DrawNotice();
    int RowBelowScreen(int row, int col) const;
    std::string Leaving(int row, int col);

    Clock& clock_;
    TerminalSender sender_;
    bool drive_ = false;  // the output is a terminal that is drawn on
    bool owed_ = false;   // a frame waits for the terminal to take the ones before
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
