// Scripted stand-ins for the terminal, clock and sound, so every screen can
// be driven by keys in a unit test and checked cell by cell.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

namespace tw::test {

// Thrown when a screen waits for a key the script does not have.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the test's keys ran out") {}
};

class FakeClock : public Clock {
public:
    Seconds now = 1000.0;
    Seconds Now() override { return now; }
    void SleepUntil(Seconds when) override {
        if (when > now) now = when;
    }
};

class FakeTerminal : public Terminal {
public:
    explicit FakeTerminal(FakeClock& clock) : clock_(clock) {}

    // Queues a key text that arrives at once (or `delay` seconds after the
    // key before it).
    void Key(std::string key, Seconds delay = 0) {
        Seconds base = keys_.empty() ? clock_.now : keys_.back().first;
        keys_.emplace_back(base + delay, std::move(key));
    }
    // Queues each character of `text` as one key.
    void Type(const std::string& text) {
        for (char c : text) Key(std::string(1, c));
    }
    void Extended(int scanCode) { Key(std::string(1, '\0') + static_cast<char>(scanCode)); }

    void Show(const Screen& screen) override {
        shown = screen;
        ++showCount;
    }
    std::string PollKey() override {
        if (keys_.empty() || keys_.front().first > clock_.now) return {};
        std::string k = std::move(keys_.front().second);
        keys_.pop_front();
        return k;
    }
    bool WaitForKey(Seconds deadline) override {
        if (!keys_.empty() && (deadline < 0 || keys_.front().first <= deadline)) {
            clock_.SleepUntil(keys_.front().first);
            return true;
        }
        if (deadline < 0 && goneAfterKeys) throw ProgramExit{ProgramExit::Why::TerminalGone};
        if (deadline < 0) throw ScriptExhausted();
        clock_.SleepUntil(deadline);
        return false;
    }
    void DiscardKeys() override {
        while (!keys_.empty() && keys_.front().first <= clock_.now) keys_.pop_front();
        ++discards;
    }
    bool Interactive() override { return interactive; }

    size_t KeysLeft() const { return keys_.size(); }

    bool interactive = true;
    // Past the last key the terminal is gone, as a closed terminal ends
    // the program; otherwise running out of keys is the test's fault.
    bool goneAfterKeys = false;
    Screen shown;
    int showCount = 0;
    int discards = 0;

private:
    FakeClock& clock_;
    std::deque<std::pair<Seconds, std::string>> keys_;
};

class FakeSound : public Sound {
public:
    struct Tone {
        Seconds at;
        int frequency;
        int steps;
    };
    explicit FakeSound(FakeClock& clock) : clock_(clock) {}
    void StartTone(int frequency, int steps) override {
        tones.push_back({clock_.now, frequency, steps});
    }
    void ErrorToneStarts() override { ++errorTones; }
    void Beep() override { ++beeps; }

    std::vector<Tone> tones;
    int errorTones = 0;
    int beeps = 0;

private:
    FakeClock& clock_;
};

// A console wired to the fakes.
struct FakeConsole {
    FakeClock clock;
    FakeTerminal terminal{clock};
    FakeSound sound{clock};
    Console con;
    FakeConsole() {
        con.terminal = &terminal;
        con.clock = &clock;
        con.sound = &sound;
    }
};

// Row text (1-based) with code page 437 bytes as they are.
inline std::string Row(const Console& con, int row) { return con.screen.RowText(row); }
// Columns first..last (1-based, inclusive) of a row.
inline std::string Cols(const Console& con, int row, int first, int last) {
    return con.screen.RowText(row).substr(first - 1, last - first + 1);
}
inline int Fg(const Console& con, int row, int col) {
    return ForegroundOf(con.screen.At(row, col).attr);
}
inline int Bg(const Console& con, int row, int col) {
    return BackgroundOf(con.screen.At(row, col).attr);
}

// Runs `body` and returns the ProgramExit it ends with; fails when it returns.
template <class F>
ProgramExit ExpectExit(F&& body) {
    try {
        body();
    } catch (const ProgramExit& e) {
        return e;
    }
    throw std::runtime_error("expected the program to end");
}

}  // namespace tw::test
