/*
 * Checks the console's text output, number formatting and error stops on a fake 80 by 25 screen.
 * Printing moves a cursor counted from 1, and column 81 stands for a full row whose move to the
 * next one is still pending. Arguments or numbers out of range end the program with a message on
 * the screen, which ExpectExit catches so that the rows can be read afterwards.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/fake_devices.h"

namespace tw::test {
namespace {

TEST(Printing, FitRuleAndPendingColumn) {
    struct Case {
        int col;
        const char* text;
        int endRow, endCol;
    };
    // A text moves down first if its last column would pass 80. From 79, "abc" would end at 81, so
    // it starts on row 6 and leaves the cursor at column 4; from 78 it ends exactly at 80.
    const Case cases[] = {
        {79, "abc", 6, 4},   // does not fit: starts on the next row
        {78, "abc", 5, 81},  // fills 78..80 and stays, move pending
        {1, "", 5, 1},       // an empty text never moves
    };
    for (const Case& c : cases) {
        FakeConsole f;
        Locate(f.con, 5, c.col);
        PrintText(f.con, c.text);
        EXPECT_EQ(f.con.row, c.endRow) << c.col;
        EXPECT_EQ(f.con.col, c.endCol) << c.col;
    }
    FakeConsole f;
    Locate(f.con, 5, 78);
    // The pending move and the line end make one step together: row 6, not row 7.
    PrintLine(f.con, "abc");
    EXPECT_EQ(f.con.row, 6);
    EXPECT_EQ(f.con.col, 1);
}

TEST(Printing, LongTextWrapsAtColumn80) {
    FakeConsole f;
    Locate(f.con, 3, 1);
    PrintText(f.con, std::string(85, 'x'));
    EXPECT_EQ(Row(f.con, 3), std::string(80, 'x'));
    EXPECT_EQ(Cols(f.con, 4, 1, 6), "xxxxx ");
}

TEST(Printing, LineEndsOnRows24And25ScrollTheViewportOnly) {
    FakeConsole f;
    for (int r = 1; r <= 25; ++r) {
        Locate(f.con, r, 1);
        PrintText(f.con, std::string(1, static_cast<char>('A' + r - 1)));
    }
    // Rows 1 to 25 now hold A to Y. A line end on row 24 moves rows 1 to 24 up by one, so B
    // reaches the top and X row 23, while row 25 keeps its Y.
    Locate(f.con, 24, 5);
    LineEnd(f.con);
    EXPECT_EQ(f.con.row, 24);
    EXPECT_EQ(f.con.col, 1);
    EXPECT_EQ(Row(f.con, 1)[0], 'B');
    EXPECT_EQ(Row(f.con, 23)[0], 'X');
    EXPECT_EQ(Row(f.con, 24)[0], ' ');
    EXPECT_EQ(Row(f.con, 25)[0], 'Y');
    Locate(f.con, 25, 3);
    LineEnd(f.con);
    EXPECT_EQ(f.con.row, 24);
    EXPECT_EQ(Row(f.con, 1)[0], 'C');
    EXPECT_EQ(Row(f.con, 25)[0], 'Y');
}

TEST(Printing, NumberFormat) {
    struct Case {
        float v;
        const char* text;
    };
    // A number that is not negative gets a blank in place of the sign, and each number ends with a
    // blank. The zero before the point is left out. Seven digits are the limit: 1234567 is written
    // out, while 1E7 would need eight and takes the exponent form.
    const Case cases[] = {
        {12, " 12 "},
        {-3, "-3 "},
        {0, " 0 "},
        {0.5f, " .5 "},
        {2.5f, " 2.5 "},
        {1e7f, " 1E+07 "},
        {1.5e-7f, " 1.5E-07 "},
        {1234567, " 1234567 "},
        {12.25f, " 12.25 "},
        {-0.125f, "-.125 "},
        {123456789.0f, " 1.234568E+08 "},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.v), c.text) << c.v;
}

TEST(Printing, WholeNumbersReadAsTheGeneralFormatWritesThem) {
    for (int n = SmallestInteger; n <= LargestInteger; ++n) {
        const auto v = static_cast<float>(n);
        // ASSERT stops at the first difference instead of reporting thousands of numbers.
        ASSERT_EQ(FormatNumber(v), FormatNumberInGeneral(v)) << n;
    }
    // Around the whole numbers' range, fractions, and numbers of other forms.
    const float others[] = {-0.0f,      0.5f,      -0.5f,     2.5f,    87.5f,    88.000008f,
                            32767.5f,   32767.75f, -32768.5f, 32768,   -32769,   1e6f,
                            9999999,    1e7f,      16777216,  1e20f,   1e-7f,    0.1f,
                            1.0000001f, 12.25f,    -1e-30f,   3.4e38f, 1.17e-38f};
    for (const float v : others) EXPECT_EQ(FormatNumber(v), FormatNumberInGeneral(v)) << v;
}

TEST(Conversion, ToIntegerRoundsHalvesToEvenAndStopsOutsideRange) {
    struct Case {
        float v;
        int want;
    };
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {32767.4f, 32767}};
    for (const Case& c : cases) {
        FakeConsole f;
        EXPECT_EQ(ToInteger(f.con, c.v), c.want) << c.v;
    }
    FakeConsole f;
    f.terminal.interactive = false;
    // 32767.5 is halfway and rounds to the even 32768, one past the largest integer, whereas
    // 32767.4 still rounds down into range.
    ExpectExit([&] { ToInteger(f.con, 32767.5f); });
    EXPECT_NE(Row(f.con, 2).find("Overflow in module MOTET1   at address "), std::string::npos);
}

TEST(Arguments, OutOfRangeStopsWithIllegalFunctionCall) {
    const std::function<void(Console&)> bad[] = {
        [](Console& c) { Locate(c, 26, 1); },     [](Console& c) { Locate(c, 0, 5); },
        [](Console& c) { Locate(c, 5, 81); },     [](Console& c) { SetColor(c, 32); },
        [](Console& c) { SetColor(c, 7, 16); },   [](Console& c) { PlayTone(c, 36, 1); },
        [](Console& c) { PlayTone(c, 100, -1); },
    };
    for (const auto& call : bad) {
        // A fresh console per call starts on row 1, so the message is found on row 2.
        FakeConsole f;
        f.terminal.interactive = false;
        ExpectExit([&] { call(f.con); });
        EXPECT_EQ(Row(f.con, 2).substr(0, 21), "Illegal function call");
    }
    // The last allowed row and the highest foreground must pass without a stop.
    FakeConsole f;
    Locate(f.con, 25, 1);
    SetColor(f.con, 31);
}

TEST(ErrorStop, ExitWaitOnlyWhenInteractive) {
    FakeConsole f;
    f.terminal.Type("xy");      // typed before the stop: thrown away
    f.terminal.Key("z", 0.31);  // pressed after the delay (at most 0.3 s): ends the wait
    Locate(f.con, 10, 1);
    auto exit = ExpectExit([&] { ErrorStop(f.con, ErrorNumber::FileNotFound); });
    // An error stop still ends with status 0.
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(Row(f.con, 11).substr(0, 39), "File not found in module MOTET1   at ad");
    EXPECT_EQ(Row(f.con, 13).substr(0, 31), "Hit any key to return to system");
    EXPECT_EQ(f.con.row, 14);
    // Once before the stop's screen is shown, so that no waiting key holds
    // it back, and once after the delay.
    EXPECT_EQ(f.terminal.discards, 2);
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
}

}  // namespace
}  // namespace tw::test
