#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_pacing.h"

namespace tw {
namespace {

// The times at which frames are drawn when one is asked for every `step`
// seconds from t = 0 to `end`, with a key waiting at each when `burst`.
std::vector<Seconds> DrawnAt(bool burst, Seconds step, Seconds end) {
    FramePacing pacing;
    std::vector<Seconds> drawn;
    for (int i = 0; i * step < end; ++i)
        if (pacing.DrawNow(burst, i * step)) drawn.push_back(i * step);
    if (pacing.Holding()) drawn.push_back(end);  // the wait for the next key draws it
    return drawn;
}

TEST(FramePacing, BurstsDrawAtMostEveryGapAndEndDrawn) {
    // Keys typed apart from each other: every frame.
    EXPECT_EQ(DrawnAt(false, 0.02, 0.1).size(), 5U);
    // A short burst: nothing until it has been taken, then its last frame.
    EXPECT_EQ(DrawnAt(true, 0.001, 0.05), std::vector<Seconds>{0.05});
    // A long one still shows a frame every MaxFrameGap.
    const std::vector<Seconds> drawn = DrawnAt(true, 0.001, 0.35);
    ASSERT_EQ(drawn.size(), 4U);
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_LE(drawn[i] - drawn[i - 1], MaxFrameGap + 0.0025);  // and a key or two
}

}  // namespace
}  // namespace tw
