// Scripted keys with marks in between: at each mark the screen that the
// program shows while it waits for the next key is kept, so one run of a
// screen can be checked at several points and then left by its own keys.
#pragma once

#include <string>
#include <vector>

#include "support/fake_devices.h"

namespace tw::test {

class SnapshotTerminal : public FakeTerminal {
public:
    using FakeTerminal::FakeTerminal;

    // Keeps the screen as it stands when the program asks for the next key.
    void Snapshot() { Key(Mark); }

    std::string PollKey() override {
        std::string key = FakeTerminal::PollKey();
        while (key == Mark) {
            Console kept;
            kept.screen = shown;
            snapshots.push_back(kept);
            key = FakeTerminal::PollKey();
        }
        return key;
    }

    std::vector<Console> snapshots;  // as consoles, for Row, Cols, Fg and Bg

private:
    inline static const std::string Mark = "\x01<snapshot>";
};

struct SnapshotConsole {
    FakeClock clock;
    SnapshotTerminal terminal{clock};
    FakeSound sound{clock};
    Console con;
    SnapshotConsole() {
        con.terminal = &terminal;
        con.clock = &clock;
        con.sound = &sound;
    }
    const Console& Shot(size_t i) const { return terminal.snapshots.at(i); }
};

}  // namespace tw::test
