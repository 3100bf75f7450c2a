/*
 * Draws frames and a hotkey item on a fake console, then reads back the characters, the colours
 * and the cursor. The frame calls take row, column, width, height, foreground and background.
 * Width counts both edges, but height is the distance from the top row to the bottom row, so a
 * frame covers one row more than its height.
 */
#include <gtest/gtest.h>

#include "console/frames.h"
#include "support/console_text.h"
#include "support/fake_devices.h"

namespace tw::test {
namespace {

// Repeats a whole string, since the frame pieces are strings and not single characters; zero or a
// negative `n` gives an empty result.
std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Frames, MainMenuFrameExtentColoursAndCursor) {
    FakeConsole f;
    // Columns 20 to 59 and rows 7 to 16 (7 + 9); the double line under the title sits two rows
    // below the top.
    DrawTitledBox(f.con, 7, 20, 40, 9, 11, 1);
    EXPECT_EQ(Cols(f.con, 7, 20, 59), TL + Times(H, 38) + TR);
    const std::string blankRow = V + std::string(38, ' ') + V;
    EXPECT_EQ(Cols(f.con, 8, 20, 59), blankRow);
    EXPECT_EQ(Cols(f.con, 9, 20, 59), DL + Times(D, 38) + DR);
    for (int r = 10; r <= 15; ++r) EXPECT_EQ(Cols(f.con, r, 20, 59), blankRow);
    EXPECT_EQ(Cols(f.con, 16, 20, 59), BL + Times(H, 38) + BR);
    EXPECT_EQ(Fg(f.con, 12, 20), 11);
    EXPECT_EQ(Bg(f.con, 12, 40), 1);
    EXPECT_EQ(Bg(f.con, 12, 60), 0);  // nothing right of the frame
    EXPECT_EQ(Row(f.con, 17), std::string(80, ' '));
    // The titled frame leaves foreground 15 behind, not its own 11, so text printed next is bright
    // on the frame's background.
    EXPECT_EQ(f.con.foreground, 15);
    EXPECT_EQ(f.con.background, 1);
    EXPECT_EQ(f.con.row, 17);
    EXPECT_EQ(f.con.col, 1);
}

TEST(Frames, PlainFrameKeepsItsColours) {
    FakeConsole f;
    DrawBox(f.con, 20, 15, 54, 2, 12, 0);
    EXPECT_EQ(Cols(f.con, 20, 15, 68), TL + Times(H, 52) + TR);
    EXPECT_EQ(Cols(f.con, 21, 15, 68), V + std::string(52, ' ') + V);
    EXPECT_EQ(Cols(f.con, 22, 15, 68), BL + Times(H, 52) + BR);
    EXPECT_EQ(f.con.foreground, 12);
    EXPECT_EQ(f.con.background, 0);
    EXPECT_EQ(f.con.row, 23);
    EXPECT_EQ(f.con.col, 1);
}

TEST(Frames, SmallHeightsOverwriteRowsInOrder) {
    struct Case {
        bool titled;
        float height;
        std::vector<std::string> rows;  // rows 5.. of columns 3..6
    };
    const std::string blank2 = "  ";
    // The order of drawing shows when rows coincide. At height 0 the bottom edge replaces the top.
    // A titled frame of height 2 has its bottom edge and its double line both on row 7, and the
    // bottom edge wins, so it is drawn last. At height 1 the double line still goes to row 7,
    // below the bottom edge on row 6.
    const Case cases[] = {
        {false, 0, {BL + Times(H, 2) + BR, "    "}},
        {false, 1, {TL + Times(H, 2) + TR, BL + Times(H, 2) + BR, "    "}},
        // Inside rows while r <= 6.5; the bottom row 7.5 rounds to 8, so row 7 stays.
        {false,
         2.5f,
         {TL + Times(H, 2) + TR, V + blank2 + V, "    ", BL + Times(H, 2) + BR, "    "}},
        {true, 1, {TL + Times(H, 2) + TR, BL + Times(H, 2) + BR, DL + Times(D, 2) + DR, "    "}},
        {true, 2, {TL + Times(H, 2) + TR, V + blank2 + V, BL + Times(H, 2) + BR, "    "}},
        {true,
         3,
         {TL + Times(H, 2) + TR, V + blank2 + V, DL + Times(D, 2) + DR, BL + Times(H, 2) + BR,
          "    "}},
    };
    for (const Case& c : cases) {
        FakeConsole f;
        if (c.titled)
            DrawTitledBox(f.con, 5, 3, 4, c.height, 14, 1);
        else
            DrawBox(f.con, 5, 3, 4, c.height, 14, 1);
        // The last entry of each case is the row under the frame, which must stay blank.
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(Cols(f.con, 5 + static_cast<int>(i), 3, 6), c.rows[i])
                << "titled " << c.titled << " height " << c.height << " row " << 5 + i;
    }
}

TEST(Frames, WidthBelowTwoStopsAfterTheFirstCorner) {
    FakeConsole f;
    // A console that is not interactive ends at an error without waiting for a key, so the test
    // can't hang.
    f.terminal.interactive = false;
    ExpectExit([&] { DrawBox(f.con, 5, 5, 1, 2, 7, 0); });
    EXPECT_EQ(Cols(f.con, 5, 5, 6), TL + " ");
    EXPECT_EQ(Row(f.con, 6).substr(0, 21), "Illegal function call");
}

TEST(Frames, WidthTwoIsCornersAndEdgesOnly) {
    FakeConsole f;
    DrawBox(f.con, 2, 10, 2, 2, 7, 0);
    EXPECT_EQ(Cols(f.con, 2, 10, 12), TL + TR + " ");
    EXPECT_EQ(Cols(f.con, 3, 10, 12), V + V + " ");
    EXPECT_EQ(Cols(f.con, 4, 10, 12), BL + BR + " ");
}

TEST(Hotkey, LetterBrightRestGrey) {
    FakeConsole f;
    SetColor(f.con, 7, 1);
    Locate(f.con, 14, 27);
    // "Change " fills columns 27 to 33, which puts the bright letter at 34. The colour then goes
    // back to 7 and the line is ended.
    HotkeyItem(f.con, "Change ", "P", "ath");
    EXPECT_EQ(Cols(f.con, 14, 27, 37), "Change Path");
    EXPECT_EQ(Fg(f.con, 14, 27), 7);
    EXPECT_EQ(Fg(f.con, 14, 34), 15);
    EXPECT_EQ(Fg(f.con, 14, 35), 7);
    EXPECT_EQ(f.con.foreground, 7);
    EXPECT_EQ(f.con.row, 15);
}

}  // namespace
}  // namespace tw::test
