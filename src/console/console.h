// Console services: the one logical cursor, the current colours, printing
// with the PC's fit, wrap and scroll rules, keys, tones, pauses and the
// error stop. Every screen of the program draws through these procedures.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/error_number.h"
#include "console/screen.h"

namespace tw {

// Any of the three devices may be missing, as in a console that only draws.
// Without a terminal nothing is shown and PollKey finds no key; WaitKey, and
// a Pause that only a key ends, then end the program as a terminal that went
// away does (ProgramExit::Why::TerminalGone), since no key can ever come.
// Without a clock no time passes: tones and timed pauses do not wait.
// Without a sound output tones are silent.
struct Console {
    Screen screen;
    int row = 1;  // 1..25
    int col = 1;  // 1..81; 81 means a move to the next row is pending
    int foreground = 7;
    int background = 0;
    bool labelLineShown = false;  // the function-key label line on row 25
    Terminal* terminal = nullptr;
    Clock* clock = nullptr;
    Sound* sound = nullptr;
    Seconds toneEnds = 0;  // when the tone now playing ends
};

// How the program ends. Thrown by ErrorStop and the break key and caught by
// the main program, which restores the terminal and exits.
struct ProgramExit {
    enum class Why { Stopped, Break, Signal, TerminalGone } why = Why::Stopped;
    int status = 0;
    int signal = 0;  // for Why::Signal
};

void ClearScreen(Console& con);
void SelectTextScreen(Console& con);
void SetColor(Console& con, int foreground);
void SetColor(Console& con, int foreground, int background);
void Locate(Console& con, int row, int col);
void PrintText(Console& con, std::string_view text);
void PrintLine(Console& con, std::string_view text = {});
void PrintNumber(Console& con, float value, bool lineEnd);
// The text PrintNumber writes: sign position, digits, one trailing blank.
std::string FormatNumber(float value);
// The same text by the way that serves every number: its seven significant
// digits. FormatNumber takes a shorter way for whole numbers in the range
// of ToInteger.
std::string FormatNumberInGeneral(float value);
// A line end by the console's rules (column 1, next row or scroll).
void LineEnd(Console& con);

// One key text, or empty when none waits. Never waits. A paste is no key
// here: it is dropped with the error tone, so that no text pasted by
// mistake works as menu keys.
std::string PollKey(Console& con);
// Shows the screen and blocks until a key arrives; returns it. A paste is
// dropped as by PollKey.
std::string WaitKey(Console& con);
// As WaitKey, but a paste comes back as it is (see PasteKey), for the line
// entry to type.
std::string WaitKeyOrPaste(Console& con);
// Letters a-z to upper case, everything else unchanged.
std::string UpperCase(std::string text);

void PlayTone(Console& con, int frequency, float ticks);
// Shows the screen and waits `seconds` (0: for ever) or until a key is
// pressed; the key stays queued.
void Pause(Console& con, int seconds);

// The range of the numbers the program uses as integers.
constexpr int SmallestInteger = -32768;
constexpr int LargestInteger = 32767;

// Rounds halves to even; outside -32768..32767 stops with "Overflow".
int ToInteger(Console& con, float value);

[[noreturn]] void ErrorStop(Console& con, ErrorNumber number,
                            std::source_location where = std::source_location::current());

// Steps 4-6 of the error stop: the exit wait when interactive, then the end.
[[noreturn]] void ExitAfterStop(Console& con, ProgramExit::Why why);

// Makes the real terminal show the model now.
void ShowScreen(Console& con);

// Ends the program when it has been told to end from outside, as a wait for
// a key would; long work calls this now and then.
void CheckForStop(Console& con);

}  // namespace tw
