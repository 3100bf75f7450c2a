/*
 * Runs the whole MainProgram on scripted keys and reads the screen it leaves: characters, colours,
 * cursor and error tones. RunUntilKeysRunOut feeds the keys and hands back the console as it stood
 * when the program asked for one more, so the key list picks the screen: none for the welcome, "x"
 * for the menu, then "s" or "q" for what follows it. Rows and columns count from 1. The normal end
 * of the program is tested by calling MainProgram directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_program.h"
#include "support/fake_devices.h"

namespace tw::test {
namespace {

// The program driven by `keys` up to the point where it waits for one more.
std::unique_ptr<FakeConsole> RunUntilKeysRunOut(const std::vector<std::string>& keys) {
    // Made outside the EXPECT_THROW, so the screen and the counters survive the exception and pass
    // to the caller.
    auto f = std::make_unique<FakeConsole>();
    // Each string is one key press, even when it holds two bytes as the extended keys do.
    for (const std::string& k : keys) f->terminal.Key(k);
    DriveMap drives;
    // This also fails when MainProgram returns, so a key list that ends the program cannot be used
    // with this helper.
    EXPECT_THROW(MainProgram(f->con, drives), ScriptExhausted);
    return f;
}

// Whether `text` stands at row, col.
::testing::AssertionResult TextAt(const Console& con, int row, int col, const std::string& text) {
    // Cols includes both end columns, hence the minus 1: "Tunewright" at column 30 is read from 30
    // to 39.
    const std::string there = Cols(con, row, col, col + static_cast<int>(text.size()) - 1);
    if (there == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " col " << col << ": \"" << there
                                         << "\" instead of \"" << text << "\"";
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST(MainProgram, WelcomeScreen) {
    auto f = RunUntilKeysRunOut({});
    const Console& con = f->con;
    EXPECT_TRUE(TextAt(con, 2, 30, "Tunewright"));
    EXPECT_EQ(Fg(con, 2, 30), 7);
    EXPECT_EQ(Bg(con, 2, 30), 0);
    EXPECT_TRUE(TextAt(con, 5, 5, "Welcome to the Ondix Tunewright program, which saves you the "));
    EXPECT_TRUE(TextAt(con, 9, 8, "was your free gift with the Ondix sound card."));
    EXPECT_TRUE(TextAt(con, 15, 15, "To proceed with the editorial, press any key"));
    EXPECT_EQ(Fg(con, 15, 15), 10);
    EXPECT_EQ(Row(con, 1), Repeat(' ', 80));
    EXPECT_EQ(f->terminal.shown.cells, con.screen.cells);  // shown before the wait
}

TEST(MainProgram, MenuFrameItemsAndColours) {
    auto f = RunUntilKeysRunOut({"x"});
    const Console& con = f->con;
    // Columns 20 to 59 are 40 cells: a corner, 38 line characters and a corner.
    EXPECT_EQ(Cols(con, 7, 20, 59), "\xC9" + Repeat('\xCD', 38) + "\xBB");
    EXPECT_EQ(Cols(con, 9, 20, 59), "\xC7" + Repeat('\xC4', 38) + "\xB6");
    EXPECT_EQ(Cols(con, 16, 20, 59), "\xC8" + Repeat('\xCD', 38) + "\xBC");
    EXPECT_TRUE(TextAt(con, 8, 35, "Main Menu:"));
    EXPECT_EQ(Fg(con, 8, 35), 14);
    EXPECT_TRUE(TextAt(con, 11, 23, "Edit an existing jukebox data file"));
    EXPECT_TRUE(TextAt(con, 14, 23, "Quit"));
    // The first letter of each item is bright (15) and the rest grey (7), so columns 23 and 24
    // must differ.
    for (int row : {11, 12, 13, 14}) {
        EXPECT_EQ(Fg(con, row, 23), 15) << row;
        EXPECT_EQ(Fg(con, row, 24), 7) << row;
        EXPECT_EQ(Bg(con, row, 24), 1) << row;
    }
    EXPECT_EQ(Fg(con, 7, 20), 11);
    EXPECT_EQ(Bg(con, 12, 21), 1);
    EXPECT_EQ(Bg(con, 6, 40), 0);
    EXPECT_EQ(Bg(con, 17, 40), 0);
    EXPECT_EQ(con.row, 15);
    EXPECT_EQ(con.col, 1);
}

TEST(MainProgram, UnknownKeysSoundTheErrorToneAndChangeNothing) {
    auto before = RunUntilKeysRunOut({"x"});
    // The NUL is built as a string of length 1 because a plain literal starting with a NUL would
    // convert to an empty std::string.
    const std::string up = std::string(1, '\0') + "H";
    const std::string f1 = std::string(1, '\0') + ";";
    auto after = RunUntilKeysRunOut({"x", up, f1, "z", "\x1b"});
    // The "x" only leaves the welcome screen. The other four keys, Escape among them, give one
    // tone each, and a two-byte key counts once.
    EXPECT_EQ(after->sound.errorTones, 4);
    EXPECT_EQ(after->con.screen.cells, before->con.screen.cells);
}

TEST(MainProgram, SortNoticeInGreyOnBlueThenTheMenuAgain) {
    auto f = RunUntilKeysRunOut({"x", "s"});
    const Console& con = f->con;
    EXPECT_TRUE(TextAt(con, 1, 1, "This function is taking longer than expected to get working,"));
    EXPECT_TRUE(
        TextAt(con, 3, 1, "soon. To get this as soon as it is completed, read the text on "));
    EXPECT_EQ(Row(con, 5), Repeat(' ', 80));
    EXPECT_TRUE(TextAt(con, 6, 1, "Press any key to continue"));
    // Both edge columns are checked on all 25 rows, so a background set only behind the text would
    // fail.
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(Bg(con, row, 1), 1) << row;
        EXPECT_EQ(Bg(con, row, 80), 1) << row;
        EXPECT_EQ(Fg(con, row, 1), 7) << row;
    }
    auto menu = RunUntilKeysRunOut({"x"});
    // The "y" dismisses the notice. Comparing all cells with a fresh menu shows that nothing of
    // the notice is left behind.
    auto back = RunUntilKeysRunOut({"x", "s", "y"});
    EXPECT_EQ(back->con.screen.cells, menu->con.screen.cells);
    EXPECT_EQ(back->sound.errorTones, 0);
}

TEST(MainProgram, QuitShowsBothClosingScreensAndEndsAtRow17) {
    auto first = RunUntilKeysRunOut({"x", "q"});
    EXPECT_TRUE(TextAt(first->con, 1, 1, "Thank you for using this program!"));
    EXPECT_TRUE(TextAt(first->con, 20, 1, "Press any key to continue..."));
    EXPECT_EQ(Fg(first->con, 20, 1), 11);
    EXPECT_EQ(Fg(first->con, 1, 1), 15);

    FakeConsole f;
    // The "x" leaves the welcome, "q" picks Quit and "y" passes the first closing screen. The
    // second one must not wait: asking for a fourth key would throw and fail the test.
    f.terminal.Type("xqy");
    DriveMap drives;
    MainProgram(f.con, drives);  // returns: the program's normal end
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
    const Console& con = f.con;
    EXPECT_TRUE(TextAt(con, 7, 1, "comments to the adress below:"));
    EXPECT_EQ(Fg(con, 1, 1), 15);
    // The screen was cleared in 11, so each text's length shows, trailing
    // blanks included, as the cells in 15.
    const int lengths[] = {69, 71, 70, 68, 68, 69, 29};
    // In row 2, for example, column 71 is the last cell in colour 15 and column 72 is back to 11,
    // so losing a trailing blank from a text would show here.
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(Fg(con, row, lengths[row - 1]), 15) << row;
        EXPECT_EQ(Fg(con, row, lengths[row - 1] + 1), 11) << row;
    }
    // These rows are indented by ten blanks, so their text starts at column 11, in colour 10.
    for (int row = 9; row <= 13; ++row) {
        EXPECT_EQ(Cols(con, row, 1, 10), Repeat(' ', 10)) << row;
        EXPECT_EQ(Fg(con, row, 11), 10) << row;
    }
    EXPECT_TRUE(TextAt(con, 16, 1, "out there have Timbre Studio? If so, where did you get it?"));
    EXPECT_EQ(Row(con, 17), Repeat(' ', 80));
    EXPECT_EQ(con.row, 17);
    EXPECT_EQ(con.col, 1);
    EXPECT_EQ(f.terminal.shown.cells, con.screen.cells);  // left standing
    EXPECT_EQ(f.sound.errorTones, 0);
}

}  // namespace
}  // namespace tw::test
