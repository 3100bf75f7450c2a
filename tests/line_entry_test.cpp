/*
 * Scripts key presses into a fake console and checks what the line editor and the prompts built on
 * it make of them. Keys are queued before the call under test, because EditLine, InputText and
 * InputNumber take them until Enter ends the entry. The outcome is then read from the returned
 * value, the screen cells, the output position, the cursor and the counters of the sound device.
 * Where a test needs to see the console in mid-edit, it leaves Enter out: the script runs dry,
 * ScriptExhausted is thrown, and the screen stays as the last key left it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_entry.h"
#include "support/console_keys.h"
#include "support/fake_devices.h"

namespace tw::test {
namespace {

// Queues keys: two-character extended keys as they are, any other string
// as one key per character.
void Press(FakeConsole& f, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
        // The size test matters: a single byte 0 is no extended key and goes to Type as a
        // character of its own. A paste has to go in whole, since typed byte by byte its content
        // would arrive as separate keys.
        if ((k.size() == 2 && k[0] == '\0') || IsPaste(k))
            f.terminal.Key(k);
        else
            f.terminal.Type(k);
    }
}

// Runs each key sequence on a console of its own, so insert mode, beeps and screen content cannot
// leak from one case into the next.
TEST(LineEditor, KeySequencesAndTheEntryTheyLeave) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        // What EditLine returns. Keep it within 40 characters: the screen check in the loop pads
        // it to 40 with an unsigned subtraction, which would wrap for a longer one.
        std::string entry;
        // Refused keys, one beep each: the case with Up, Ctrl+Home, Alt+A, Ext(15) and the two
        // bytes 7 and 12 comes to 6. A paste that loses something beeps once, however much is
        // lost.
        int beeps;
    };
    // Positions count from 0, and Tab runs to the next multiple of 8. After "abc" it adds five
    // blanks (3 to 8); from position 1 in "abcdefghij" it overtypes positions 1 to 7 and leaves
    // "a", seven blanks and "ij". In the last paste the Tab does the same from position 1, while
    // the five control bytes before it vanish.
    const Case cases[] = {
        {"typing", {"abc"}, "abc", 0},
        {"overtype replaces", {"abcd", Home, "XY"}, "XYcd", 0},
        {"overtype appends at the end", {"ab", Left, "XYZ"}, "aXYZ", 0},
        {"insert inserts", {"abcd", Home, Ins, "XY"}, "XYabcd", 0},
        {"Ins twice is overtype", {"abcd", Home, Ins, Ins, "X"}, "Xbcd", 0},
        {"Ctrl+R toggles insert", {"abcd", Home, "\x12", "X"}, "Xabcd", 0},
        {"Left ends insert mode", {"abcd", End, Ins, "X", Left, "Y"}, "abcdY", 0},
        {"Backspace and Del keep insert mode",
         {"abcd", Home, Ins, Del, "X", Backspace, "YZ"},
         "YZbcd",
         0},
        {"Backspace", {"abc", Left, Backspace}, "ac", 0},
        {"Ctrl+H is Backspace", {"abc", "\x08"}, "ab", 0},
        {"Backspace at 0 deletes the first", {"abc", Home, Backspace}, "bc", 0},
        {"Backspace on empty", {Backspace}, "", 0},
        {"Del", {"abc", Home, Del}, "bc", 0},
        {"Del at the end", {"abc", Del}, "abc", 0},
        {"Right at the end appends a blank", {"ab", Right, Right}, "ab  ", 0},
        {"Right inside moves", {"ab", Home, Right, "X"}, "aX", 0},
        {"Ctrl+] and Ctrl+\\ move", {"abc", "\x1d\x1d", "X", "\x1c", "Y"}, "aXcY", 0},
        {"Ctrl+K and Ctrl+N", {"abc", "\x0b", "X", "\x0e", "Y"}, "XbcY", 0},
        {"Tab from 3", {"abc", Tab}, "abc     ", 0},
        {"Tab from a multiple of 8", {"abcdefgh", Tab, "x"}, "abcdefgh        x", 0},
        {"Tab from 0", {Tab, "x"}, "        x", 0},
        {"Tab in insert mode", {"ab", Home, Ins, Tab}, "        ab", 0},
        {"Tab overtypes", {"abcdefghij", Home, Right, Tab}, "a       ij", 0},
        {"Ctrl+Left to the previous word", {"one two.three", CtrlLeft, "X"}, "one two.Xhree", 0},
        {"Ctrl+Left twice", {"one two.three", CtrlLeft, CtrlLeft, "X"}, "one Xwo.three", 0},
        {"Ctrl+Left inside a word", {"one two", Left, CtrlLeft, "X"}, "one Xwo", 0},
        {"Ctrl+Left at the start", {"one", Home, CtrlLeft, "X"}, "Xne", 0},
        {"Ctrl+Right to the next word", {"one, two", Home, CtrlRight, "X"}, "one, Xwo", 0},
        {"Ctrl+Right past the last word",
         {"one two", Home, CtrlRight, CtrlRight, "X"},
         "one twoX",
         0},
        {"Ctrl+B and Ctrl+F", {"ab cd ef", "\x02\x02", "X", "\x06", "Y"}, "ab Xd Yf", 0},
        {"Ctrl+End cuts to the end", {"abcdef", Left, Left, Left, CtrlEnd}, "abc", 0},
        {"Ctrl+E cuts to the end", {"abcdef", Home, Right, "\x05"}, "a", 0},
        {"Esc erases", {"abc", Esc, "x"}, "x", 0},
        {"Ctrl+U erases", {"abc", "\x15", "xy"}, "xy", 0},
        {"Enter inside counts it all", {"abc", Home, Right}, "abc", 0},
        {"F1, F12 and Ctrl+J are ignored", {"a", F1, F12, "\n", "b"}, "ab", 0},
        {"refused keys beep", {"a", Up, CtrlHome, Alt_A, Ext(15), "\x07\x0c", "b"}, "ab", 6},
        {"bytes 0 and 26 are refused", {"a", std::string(1, '\0'), "\x1a", "b"}, "ab", 2},
        {"other control keys are characters", {"\x01", "z"}, "\x01z", 0},
        // A paste types its first line; the rest goes with one beep, and no
        // character of it is a key (Esc, Ctrl+C, Ctrl+U, Enter).
        {"a paste types its first line", {"ab", PasteKey("cd\rr\rd1\n"), "e"}, "abcde", 1},
        {"a paste's line feed ends it too", {PasteKey("cd\ns")}, "cd", 1},
        {"a one-line paste", {PasteKey("Low Tide")}, "Low Tide", 0},
        {"a paste overtypes", {"abcd", Home, PasteKey("XY")}, "XYcd", 0},
        {"a paste inserts", {"abcd", Home, Ins, PasteKey("XY")}, "XYabcd", 0},
        {"a paste's control characters are left out",
         {"a", PasteKey(std::string("\x1b\x03\x15\x7f\0\tb", 7))},
         "a       b",
         1},
    };
    for (const Case& c : cases) {
        FakeConsole f;
        Press(f, c.keys);
        // Enter is added here and not in the table, so it is pressed wherever the keys left the
        // edit position; the entry still has to come back whole.
        Press(f, {Enter});
        // Column 1 puts the character at position n into column n + 1, which lets the screen check
        // below compare whole strings.
        Locate(f.con, 3, 1);
        EXPECT_EQ(EditLine(f.con), c.entry) << c.what;
        EXPECT_EQ(f.sound.beeps, c.beeps) << c.what;
        // The screen shows the entry and nothing of what was edited away.
        EXPECT_EQ(Cols(f.con, 3, 1, 40), c.entry + std::string(40 - c.entry.size(), ' ')) << c.what;
        // EditLine shows the cursor only while it edits, and has to hide it again before it
        // returns.
        EXPECT_EQ(f.con.screen.cursorShape, CursorShape::Hidden) << c.what;
    }
}

// Walks through the keys that could make a full entry longer. The beeps are the 256th "x", Right
// at the end, the "y" in insert mode and the Tab that is cut short. "z" gives none, as overtyping
// adds no length.
TEST(LineEditor, KeepsAtMost255Characters) {
    FakeConsole f;
    Press(f, {std::string(256, 'x')});       // the 256th is refused
    Press(f, {Right, Home, Ins, "y", Ins});  // so are Right at the end and inserting
    Press(f, {"z", End, Backspace, Tab, Enter});
    Locate(f.con, 1, 1);
    const std::string entry = EditLine(f.con);
    // "z" replaces the first "x" and Backspace takes the last, leaving 1 + 253 characters. Tab
    // from position 254 aims at 256, but just one blank fits.
    EXPECT_EQ(entry, "z" + std::string(253, 'x') + " ");  // Tab stopped at the 255th
    EXPECT_EQ(f.sound.beeps, 4);
}

// 250 typed characters leave room for five of the ten pasted. The other five go together with a
// single beep, unlike typed characters, which beep one by one when refused.
TEST(LineEditor, APasteStopsAtTheLongestEntryWithOneBeep) {
    FakeConsole f;
    Press(f, {std::string(250, 'x'), PasteKey("0123456789"), Enter});
    Locate(f.con, 1, 1);
    EXPECT_EQ(EditLine(f.con), std::string(250, 'x') + "01234");
    EXPECT_EQ(f.sound.beeps, 1);
}

// Both ways of reading a key have to discard a paste, or its letters would act as commands.
// WaitKey goes on to the key behind it, while PollKey reports that there is none. The tone counter
// runs on from the first half to the second, and it is separate from the beeps of the editor.
TEST(Paste, OutsideALineEntryIsDroppedWithOneErrorTone) {
    FakeConsole f;
    f.terminal.Key(PasteKey("d1\rs\r"));
    f.terminal.Key("q");
    EXPECT_EQ(WaitKey(f.con), "q");
    EXPECT_EQ(f.sound.errorTones, 1);
    f.terminal.Key(PasteKey("r"));
    EXPECT_EQ(PollKey(f.con), "");
    EXPECT_EQ(f.sound.errorTones, 2);
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
    EXPECT_EQ(f.sound.beeps, 0);
}

TEST(LineEditor, CursorShowsTheEditPositionAndTheMode) {
    FakeConsole f;
    Locate(f.con, 4, 10);
    Press(f, {"abc", Left});
    EXPECT_THROW(EditLine(f.con), ScriptExhausted);
    EXPECT_EQ(f.con.screen.cursorShape, CursorShape::Underline);
    EXPECT_EQ(f.con.screen.cursorRow, 4);
    // "abc" fills columns 10 to 12, and Left steps back from 13 onto the "c".
    EXPECT_EQ(f.con.screen.cursorCol, 12);

    FakeConsole g;
    Locate(g.con, 4, 10);
    Press(g, {"abc", Ins});
    EXPECT_THROW(EditLine(g.con), ScriptExhausted);
    // The half block stands for insert mode and the underline for overtyping; Ins by itself leaves
    // the position at 13, behind the "c".
    EXPECT_EQ(g.con.screen.cursorShape, CursorShape::HalfBlock);
    EXPECT_EQ(g.con.screen.cursorCol, 13);
}

// The cursor shape tells whether insert mode outlived the key, since the script ends right after
// it.
TEST(LineEditor, MovingAndCuttingKeysEndInsertMode) {
    struct Case {
        const char* what;
        std::string key;
        CursorShape shape;
    };
    const Case cases[] = {
        {"Left", Left, CursorShape::Underline},
        {"Right", Right, CursorShape::Underline},
        {"Home", Home, CursorShape::Underline},
        {"End", End, CursorShape::Underline},
        {"Ctrl+Left", CtrlLeft, CursorShape::Underline},
        {"Ctrl+Right", CtrlRight, CursorShape::Underline},
        {"Ctrl+End", CtrlEnd, CursorShape::Underline},
        {"Esc", Esc, CursorShape::Underline},
        {"a character", "x", CursorShape::HalfBlock},
        {"Backspace", Backspace, CursorShape::HalfBlock},
        {"Del", Del, CursorShape::HalfBlock},
        {"Tab", Tab, CursorShape::HalfBlock},
    };
    for (const Case& c : cases) {
        FakeConsole f;
        // Two Lefts put the position on the "c", in the middle of the text, so that each key in
        // the table has something to move over, delete or cut.
        Press(f, {"ab cd", Left, Left, Ins, c.key});
        EXPECT_THROW(EditLine(f.con), ScriptExhausted) << c.what;
        EXPECT_EQ(f.con.screen.cursorShape, c.shape) << c.what;
    }
}

// Output goes on from the edit position, not from the end of the text: six characters from column
// 10 end at 16, and two Lefts make it 14. Callers that print after an entry depend on this.
TEST(LineEditor, OutputPositionIsWhereTheEditPositionWas) {
    FakeConsole f;
    Locate(f.con, 4, 10);
    Press(f, {"abcdef", Left, Left, Enter});
    EditLine(f.con);
    EXPECT_EQ(f.con.row, 4);
    EXPECT_EQ(f.con.col, 14);
}

TEST(LineEntry, PromptQuestionMarkAndLineEnd) {
    FakeConsole f;
    Locate(f.con, 5, 3);
    Press(f, {" 42 ", Enter, "hello", Enter});
    // The last argument asks for a line end after the entry. The blanks typed around 42 stay on
    // the screen but do not spoil the number.
    EXPECT_EQ(InputNumber(f.con, "How many", true), 42);
    EXPECT_EQ(Cols(f.con, 5, 1, 20), "  How many?  42     ");
    EXPECT_EQ(f.con.row, 6);
    EXPECT_EQ(f.con.col, 1);
    SetColor(f.con, 14, 1);
    EXPECT_EQ(InputText(f.con, "", false), "hello");
    EXPECT_EQ(Cols(f.con, 6, 1, 8), "? hello ");
    EXPECT_EQ(Fg(f.con, 6, 1), 14);
    EXPECT_EQ(Bg(f.con, 6, 7), 1);
    EXPECT_EQ(f.con.row, 6);
    // Without the line end, output stays right behind the entry: "? " takes columns 1 and 2,
    // "hello" 3 to 7.
    EXPECT_EQ(f.con.col, 8);
}

TEST(LineEntry, RedoFromStartWithTheLineEndFlag) {
    FakeConsole f;
    Locate(f.con, 22, 1);
    PrintText(f.con, "row 22 stays");
    Locate(f.con, 25, 1);
    PrintText(f.con, "row 25 stays");
    Locate(f.con, 21, 1);
    // Neither "12A" nor "x" is taken as a number, so the prompt is given three times within one
    // call.
    Press(f, {"12A", Enter, "x", Enter, "5", Enter});
    EXPECT_EQ(InputNumber(f.con, "Number", true), 5);
    // First failure: message on 23, new prompt on 24. The second one scrolls
    // rows 1-24 three times (line end after the entry, around the message),
    // and the last line end once more.
    EXPECT_EQ(Cols(f.con, 17, 1, 12), "Number? 12A ");
    // Nothing clears the rows that the prompts pass over: the text of row 22 survives and moves up
    // by the four scrolls, like the first prompt, which goes from 21 to 17.
    EXPECT_EQ(Cols(f.con, 18, 1, 12), "row 22 stays");
    EXPECT_EQ(Cols(f.con, 19, 1, 16), "Redo from start ");
    EXPECT_EQ(Cols(f.con, 20, 1, 10), "Number? x ");
    // The blank row comes from two line ends in a row, the one the flag asks for and the one
    // before the message.
    EXPECT_EQ(Row(f.con, 21), std::string(80, ' '));
    EXPECT_EQ(Cols(f.con, 22, 1, 16), "Redo from start ");
    EXPECT_EQ(Cols(f.con, 23, 1, 10), "Number? 5 ");
    EXPECT_EQ(Row(f.con, 24), std::string(80, ' '));
    // Row 25 lies outside the scrolling area, so its text has to stay where it was printed.
    EXPECT_EQ(Cols(f.con, 25, 1, 12), "row 25 stays");
    EXPECT_EQ(f.con.row, 24);
    EXPECT_EQ(f.con.col, 1);
}

TEST(LineEntry, RedoFromStartWithoutTheLineEndFlag) {
    FakeConsole f;
    Locate(f.con, 10, 5);
    PrintText(f.con, "Title:");
    // A bare comma makes the entry unacceptable as one text; between quotes it belongs to the
    // text, and the quotes are not returned.
    Press(f, {"a,b", Enter, "\"a,b\"", Enter});
    EXPECT_EQ(InputText(f.con, "", false), "a,b");
    EXPECT_EQ(Cols(f.con, 10, 1, 16), "    Title:? a,b ");
    // With the flag off there is one line end before the message, so no blank row comes between it
    // and the failed entry.
    EXPECT_EQ(Cols(f.con, 11, 1, 16), "Redo from start ");
    // The repeated prompt is what the call was given, here nothing but "? ". "Title:" was printed
    // beforehand and does not come back.
    EXPECT_EQ(Cols(f.con, 12, 1, 8), "? \"a,b\" ");
    EXPECT_EQ(f.con.row, 12);
    EXPECT_EQ(f.con.col, 8);
}

TEST(LineEntry, OverflowComesBeforeRedo) {
    FakeConsole f;
    Locate(f.con, 5, 1);
    // 1E39 is well formed but too large for the number read here, so it brings up both messages,
    // one below the other.
    Press(f, {"1E39", Enter, "2", Enter});
    EXPECT_EQ(InputNumber(f.con, "", true), 2);
    EXPECT_EQ(Cols(f.con, 5, 1, 7), "? 1E39 ");
    EXPECT_EQ(Row(f.con, 6), std::string(80, ' '));
    EXPECT_EQ(Cols(f.con, 7, 1, 9), "Overflow ");
    EXPECT_EQ(Cols(f.con, 8, 1, 16), "Redo from start ");
    EXPECT_EQ(Cols(f.con, 9, 1, 4), "? 2 ");
}

TEST(LineEntry, WrapsPastColumn80AndRedrawsAfterTheScroll) {
    FakeConsole f;
    Locate(f.con, 24, 70);
    // "Name? " takes columns 70 to 75, so five letters fit on row 24 and the other fifteen wrap.
    // That scrolls the screen and moves the start of the entry to row 23, and later redraws have
    // to begin there.
    Press(f, {"abcdefghijklmnopqrst"});
    Press(f, {Home, Ins, "#"});  // the start row has scrolled up by now
    Press(f, {Home, Del, Del, Enter});
    EXPECT_EQ(InputText(f.con, "Name", true), "bcdefghijklmnopqrst");
    EXPECT_EQ(Cols(f.con, 23, 70, 80), "Name? bcdef");
    // With "#" the entry had 16 characters on this row; after the two deletions it has 14. The two
    // blanks checked at the end are the cells the redraw must wipe.
    EXPECT_EQ(Cols(f.con, 24, 1, 16), "ghijklmnopqrst  ");
    // Enter at the start of the entry: the line end goes on from there.
    EXPECT_EQ(f.con.row, 24);
    EXPECT_EQ(f.con.col, 1);
    EXPECT_EQ(Cols(f.con, 22, 1, 10), std::string(10, ' '));
}

TEST(LineEntry, EntryEndingInColumn80GetsOneLineEnd) {
    FakeConsole f;
    Locate(f.con, 5, 1);
    // "? " and 78 characters fill the row exactly. The wrap behind column 80 and the line end
    // after the entry must count as one, or output would go on in row 7.
    Press(f, {std::string(78, 'x'), Enter});
    InputText(f.con, "", true);
    EXPECT_EQ(f.con.row, 6);
    EXPECT_EQ(f.con.col, 1);
}

TEST(LineEntry, PromptFillingTheRowStartsTheEntryOnTheNext) {
    FakeConsole f;
    Locate(f.con, 5, 76);
    Press(f, {"a"});
    EXPECT_THROW(InputText(f.con, "Abc", false), ScriptExhausted);
    EXPECT_EQ(Cols(f.con, 5, 76, 80), "Abc? ");
    EXPECT_EQ(Cols(f.con, 6, 1, 2), "a ");

    // The same prompt with no key at all: the cursor has to be on the next row before the first
    // character is typed.
    FakeConsole g;
    Locate(g.con, 5, 76);
    EXPECT_THROW(InputText(g.con, "Abc", false), ScriptExhausted);
    EXPECT_EQ(g.con.screen.cursorRow, 6);
    EXPECT_EQ(g.con.screen.cursorCol, 1);
}

TEST(LineEntry, CtrlCBreaksAtTheEndOfTheEntry) {
    FakeConsole f;
    // A terminal that is not interactive gets no closing question, which matters here because no
    // key is left to answer it.
    f.terminal.interactive = false;
    Locate(f.con, 5, 1);
    // Home puts the edit position at the front, so "*Break*" would overwrite "abc" if it were
    // printed there and not behind the entry.
    Press(f, {"abc", Home, "\x03", "zz"});
    const ProgramExit e = ExpectExit([&] { InputText(f.con, "Q", true); });
    EXPECT_EQ(e.why, ProgramExit::Why::Break);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(Cols(f.con, 5, 1, 14), "Q? abc*Break* ");
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);  // typed-ahead keys discarded
    EXPECT_EQ(f.con.screen.cursorShape, CursorShape::Hidden);
}

TEST(LineEntry, CtrlCWaitsForAKeyOnTheTerminal) {
    FakeConsole f;
    Locate(f.con, 5, 1);
    Press(f, {"abc", "\x03", "zz"});
    f.terminal.Key("q", 1.0);  // pressed during the exit wait
    ExpectExit([&] { InputText(f.con, "", false); });
    EXPECT_EQ(Cols(f.con, 5, 1, 13), "? abc*Break* ");
    EXPECT_EQ(Cols(f.con, 6, 1, 32), "Hit any key to return to system ");
    // Covers both kinds of key: "zz", typed ahead, must not answer the closing question, and "q",
    // which comes later, must be used up by it.
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
}

TEST(LineEntry, CtrlTSwitchesTheLabelLine) {
    FakeConsole f;
    f.terminal.interactive = false;
    Locate(f.con, 25, 1);
    PrintText(f.con, "old");
    Locate(f.con, 5, 1);
    // Ctrl+T acts in the middle of an entry and leaves no trace in it: the text returned is just
    // "a".
    Press(f, {"\x14", "a", Enter});
    EXPECT_EQ(InputText(f.con, "", false), "a");
    EXPECT_TRUE(f.con.labelLineShown);
    EXPECT_EQ(Row(f.con, 25),
              "Enter Done  Esc Erase  Ins Insert  ^End Cut  ^Left Word  ^Right Word  ^T Hide " +
                  std::string(2, ' '));
    // Column 1 is the "E" of "Enter"; column 7, checked next, is the "D" of "Done".
    EXPECT_EQ(Fg(f.con, 25, 1), 15);  // key names bright
    EXPECT_EQ(Bg(f.con, 25, 7), 7);   // what they do in reverse
    EXPECT_EQ(Fg(f.con, 25, 7), 0);

    ClearScreen(f.con);
    EXPECT_EQ(Cols(f.con, 25, 1, 5), "Enter");  // the label line stays
    // While the label line is shown, row 25 belongs to it, and placing output there ends the
    // program.
    EXPECT_EQ(ExpectExit([&] { Locate(f.con, 25, 1); }).why, ProgramExit::Why::Stopped);

    FakeConsole g;
    // Starts with the flag set, so that the same key now switches the line off and has to blank
    // the row.
    g.con.labelLineShown = true;
    Press(g, {"\x14", Enter});
    InputText(g.con, "", false);
    EXPECT_FALSE(g.con.labelLineShown);
    EXPECT_EQ(Row(g.con, 25), std::string(80, ' '));
}

}  // namespace
}  // namespace tw::test
