// The outside world as the console sees it: a terminal (screen and
// keyboard), a clock and a sound output. The real ones are thin adapters;
// tests use scripted fakes.
#pragma once

#include <string>
#include <string_view>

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

// A paste that the terminal marks as one (bracketed paste) is one key
// text: character 0, character 255 (a scan code no key has), then the
// pasted text in code page 437. A character of the paste that code page
// 437 has no byte for is there as byte 0.
inline std::string PasteKey(std::string_view text) {
    return std::string{'\0', '\xFF'}.append(text);
}
inline bool IsPaste(std::string_view key) {
    return key.size() >= 2 && key[0] == '\0' && key[1] == '\xFF';
}
inline std::string_view PastedText(std::string_view paste) { return paste.substr(2); }

class Terminal {
public:
    virtual ~Terminal() = default;
    // Make the real display show the model (cells and cursor).
    virtual void Show(const Screen& screen) = 0;
    // Never waits. Empty when no key is waiting; otherwise one character,
    // character 0 and a scan code, or a paste.
    virtual std::string PollKey() = 0;
    // Blocks until a key is waiting (true) or the clock reaches `deadline`
    // (false). A negative deadline waits for ever. The key stays queued.
    virtual bool WaitForKey(Seconds deadline) = 0;
    // Throws away every key typed so far.
    virtual void DiscardKeys() = 0;
    // Ends the program (throws ProgramExit) when it has been told to end
    // from outside; for long work that waits for no key.
    virtual void CheckForStop() {}
    // Both keyboard input and screen output are the terminal (not redirected).
    virtual bool Interactive() = 0;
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
