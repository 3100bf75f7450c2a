// What the terminal's cells show of the program's screen on terminals with
// fewer colours or without UTF-8, and the notice of a small terminal.
#include "platform/terminal_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tw {
namespace {

TEST(TerminalGrid, ColoursAsEachKindOfTerminalShowsThem) {
    const Cell brightOnBlue{'A', MakeAttribute(14 + 16, 1)};  // blinking yellow on blue
    struct Case {
        Colours colours = Colours::None;
        TerminalStyle style;
    } cases[] = {
        {Colours::Sixteen, {PaletteIndex(14), PaletteIndex(1), false, true, false}},
        {Colours::EightAndBold, {PaletteIndex(6), PaletteIndex(1), true, true, false}},
        {Colours::None, {DefaultColour, DefaultColour, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalCellOf(brightOnBlue, {c.colours, true, ""}).style, c.style);
}

TEST(TerminalGrid, WithoutUtf8FramesUseTheLineDrawingSetOrStandIns) {
    const TerminalLook vt100{Colours::None, false, "jjkkllmmqqxx"};
    const TerminalCell corner = TerminalCellOf(Cell{0xC9, MakeAttribute(7, 0)}, vt100);  // ╔
    EXPECT_TRUE(corner.lineDrawing);
    EXPECT_EQ(corner.ch, U'l');
    const TerminalLook none{Colours::None, false, ""};
    const TerminalCell plain = TerminalCellOf(Cell{0xC9, MakeAttribute(7, 0)}, none);
    EXPECT_FALSE(plain.lineDrawing);
    EXPECT_EQ(plain.ch, U'+');
    EXPECT_EQ(TerminalCellOf(Cell{0x82, MakeAttribute(7, 0)}, {Colours::None, true, ""}).ch, U'é');
}

TEST(TerminalGrid, AsciiFramesOnAnyTerminal) {
    // Double and single lines, corners and crossings; the block and the
    // letter are no frames and keep their pictures.
    const std::pair<unsigned char, char32_t> cases[] = {{0xCD, U'='}, {0xC4, U'-'}, {0xBA, U'|'},
                                                        {0xB3, U'|'}, {0xC9, U'+'}, {0xC5, U'+'},
                                                        {0xDB, U'█'}, {0x82, U'é'}};
    for (const bool utf8 : {true, false}) {
        const std::string lineDrawing = utf8 ? "" : "jjkkllmmqqxx";
        const TerminalLook look{Colours::None, utf8, lineDrawing, true};
        for (const auto& [byte, shown] : cases) {
            if (!utf8 && shown > 0x7F) continue;  // stand-ins are looked at above
            const TerminalCell cell = TerminalCellOf(Cell{byte, MakeAttribute(7, 0)}, look);
            EXPECT_EQ(cell.ch, shown) << int{byte} << (utf8 ? " UTF-8" : "");
            EXPECT_FALSE(cell.lineDrawing) << int{byte};
        }
    }
}

TEST(TerminalGrid, AnUpdateBringsOnlyTheChangedRowsAndNamesThem) {
    const TerminalLook look{Colours::Sixteen, true, ""};
    Screen before;
    before.At(3, 5).ch = 'a';
    Screen after = before;
    after.At(3, 5).ch = 'b';
    after.At(25, 80).attr = MakeAttribute(14, 1);
    const std::bitset<ScreenRows> rows = RowsChanged(before, after);
    EXPECT_EQ(rows.count(), 2U);
    EXPECT_TRUE(rows[2] && rows[24]);
    // In a larger terminal the screen stands in its middle: rows 2 and 26.
    TerminalGrid grid = ScreenGrid(before, 100, 30, look);
    const ChangedRows changed = UpdateScreenGrid(grid, before, after, rows, look);
    EXPECT_EQ(grid.cells, ScreenGrid(after, 100, 30, look).cells);
    ChangedRows want(30, 0);
    want[2 + 2] = want[2 + 24] = 1;
    EXPECT_EQ(changed, want);
}

TEST(TerminalGrid, TheNoticeWrapsEachOfItsLinesAtTheTerminalsWidth) {
    int rows = 0;
    const TerminalGrid wide = NoticeGrid(60, 10, {Colours::Sixteen, true, ""}, rows);
    EXPECT_EQ(rows, 2);
    std::u32string second;
    for (int c = 0; c < 13; ++c) second += wide.At(1, c).ch;
    EXPECT_EQ(second, U"Ctrl+C quits.");
    NoticeGrid(20, 10, {Colours::Sixteen, true, ""}, rows);
    EXPECT_EQ(rows, 3);  // 40 characters on two rows, then the second line
}

}  // namespace
}  // namespace tw
