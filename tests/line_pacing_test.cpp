#include <gtest/gtest.h>

#include "platform/line_pacing.h"

namespace tw {
namespace {

constexpr double Near = 1e-9;

TEST(LinePacing, ASlowLineHasRoomOnceItCarriedWhatItWasGiven) {
    LinePacing line;
    line.SetSpeed(9600);  // 960 bytes a second
    line.Sent(123, 0.0);
    const double lag = LineLagAllowed * 960;
    EXPECT_NEAR(line.RoomAt(0, 0.0), (123 - lag) / 960, Near);
    EXPECT_NEAR(line.RoomAt(0, 0.05), (123 - lag) / 960, Near);  // the same moment, later
    EXPECT_EQ(line.RoomAt(0, 0.2), 0.2);
    // What is written while it still carries the last comes after it.
    line.Sent(960, 1.0);
    line.Sent(960, 1.5);
    EXPECT_NEAR(line.RoomAt(0, 1.5), 1.5 + (480 + 960 - lag) / 960, Near);
    // The kernel's queue counts where it says more.
    EXPECT_NEAR(line.RoomAt(3000, 1.5), 1.5 + (3000 - lag) / 960, Near);
}

TEST(LinePacing, AFastOrUnsetLineCountsByItsQueueAlone) {
    for (const int baud : {0, 38400, 115200}) {
        SCOPED_TRACE(baud);
        LinePacing line;
        line.SetSpeed(baud);
        line.Sent(100000, 0.0);
        EXPECT_EQ(line.RoomAt(0, 0.0), 0.0);
        const double bytesPerSecond = (baud ? baud : 38400) / 10.0;
        // A frame's worth of a fast line still queued holds nothing back.
        EXPECT_EQ(line.RoomAt(static_cast<long>(bytesPerSecond * LineLagAllowed), 0.0), 0.0);
        EXPECT_NEAR(line.RoomAt(4096, 0.0),
                    (4096 - bytesPerSecond * LineLagAllowed) / bytesPerSecond, Near);
    }
}

TEST(LinePacing, AWaitingFrameWaitsForABurstToPauseButNotForEver) {
    // A 9600-baud line given a step of 123 bytes at 0; the frame after it waits from 0.033 on.
    auto line = [] {
        LinePacing l;
        l.SetSpeed(9600);
        l.Sent(123, 0.0);
        l.KeyCame(0.0);
        l.FrameWaits(0.033);
        return l;
    };
    const Seconds room = line().RoomAt(0, 0.033);
    struct Case {
        const char* what;
        Seconds lastKey;
        Seconds drawAt;
    } cases[] = {
        {"no key since: once the line has room", 0.033, room},
        {"keys until 0.3: once they pause", 0.3, 0.3 + BurstPause},
        {"a held key: no later than the line carries a frame", 0.55, 0.033 + BurstFrameBytes / 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinePacing l = line();
        l.KeyCame(c.lastKey);
        EXPECT_NEAR(l.DrawAt(0, c.lastKey), std::max(c.drawAt, c.lastKey), Near);
    }
}

}  // namespace
}  // namespace tw
