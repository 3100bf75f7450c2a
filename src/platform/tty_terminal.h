// The real terminal: shows the screen model through the program's own
// screen writer over the terminal's terminfo description, and reads the
// keyboard as raw bytes from standard input through the key decoder.
//
// The terminal is taken over without its alternate screen, so the last
// screen stays visible after the program ends; the first screen clears
// whatever it showed before. A stop from outside gives the terminal back
// until the program is continued in the foreground, which then draws the
// whole screen again; in the background the terminal is left alone. Output
// the terminal does not take at once waits for it beside the keys, never
// holding the program back, and a line still carrying the last frame gets
// the screen after the last key instead of every frame in turn. A terminal
// larger than 80x25 shows the screen centred; a smaller one shows a notice
// until it is made large enough. In a locale whose character set is not
// UTF-8 the frames are drawn with the terminal's line-drawing set and the
// other characters as ASCII, and keys are read in that character set.
#pragma once

#include <memory>
#include <string>

#include "console/devices.h"
#include "console/result.h"

namespace tw {

// Why the terminal cannot be driven: terminfo has no entry for it, or one
// without a cursor address the screen writer can use.
enum class TerminalError { NoEntry, NoCursorAddress };

// "cannot drive the terminal (TERM=...)", for the user.
std::string TerminalErrorMessage(TerminalError error);

class TtyTerminal : public Terminal {
public:
    // Takes over the terminal that standard input and output are (the
    // program starts no screen otherwise): raw keyboard, hidden cursor,
    // signals. Ends the program (ProgramExit) when it is ended from outside
    // meanwhile.
    // `asciiFrames`: frames of plain ASCII (+ - | =) on any terminal.
    static Result<std::unique_ptr<TtyTerminal>, TerminalError> Open(Clock& clock, bool asciiFrames);
    ~TtyTerminal() override;
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    void Show(const Screen& screen) override;
    std::string PollKey() override;
    bool WaitForKey(Seconds deadline) override;
    void DiscardKeys() override;
    void CheckForStop() override;
    bool Interactive() override;

    // Rings the terminal's bell.
    void Bell();
    // Gives the terminal back: its modes restored, the last screen left
    // standing, the cursor at column 1 of the row below everything the
    // screen shows and below `row`, `col` of the screen (column 81 is the
    // start of the next row); past the bottom the terminal scrolls up a row
    // to make it. Later calls do nothing.
    void Restore(int row, int col);

    struct State;

private:
    explicit TtyTerminal(Clock& clock);

    std::unique_ptr<State> s_;
};

}  // namespace tw
