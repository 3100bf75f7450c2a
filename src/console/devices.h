// The outside world as the console sees it: a terminal (screen and
// keyboard), a clock and a sound output. The real ones are thin adapters;
// tests use scripted fakes.
#pragma once

#include <string>

#include "console/screen.h"

namespace tw {

// Seconds on a monotonic time base shared by the clock and the terminal's waits.
using Seconds = double;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Seconds Now() = 0;
    virtual void SleepUntil(Seconds when) = 0;
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Make the real display show the model (cells and cursor).
    virtual void Show(const Screen& screen) = 0;
    // Never waits. Empty when no key is waiting; otherwise one character,
    // or character 0 and a scan code.
    virtual std::string PollKey() = 0;
    // Blocks until a key is waiting (true) or the clock reaches `deadline`
    // (false). A negative deadline waits for ever. The key stays queued.
    virtual bool WaitForKey(Seconds deadline) = 0;
    // Throws away every key typed so far.
    virtual void DiscardKeys() = 0;
    // Both keyboard input and screen output are the terminal (not redirected).
    virtual bool Interactive() = 0;
    // Keyboard input is a terminal. When it is not, line entry reads whole
    // lines with ReadLine instead of editing keys.
    virtual bool InputIsTerminal() { return true; }
    // Next line of redirected input without its line end; false at its end.
    virtual bool ReadLine(std::string& /*line*/) { return false; }
};

class Sound {
public:
    virtual ~Sound() = default;
    // A tone of `frequency` Hz for `steps` steps of 2048/1193180 s starts now;
    // the console has already waited for the one before by the queue rule.
    virtual void StartTone(int /*frequency*/, int /*steps*/) {}
    // Called once at the start of each ErrorTone, before its two notes.
    virtual void ErrorToneStarts() {}
    // The line entry's beep for a refused key.
    virtual void Beep() {}
    // Whether tones sound for their length, so that the console keeps their
    // timing; a sound that plays no tones lets the program go on at once.
    virtual bool TonesTakeTime() const { return true; }
};

}  // namespace tw
