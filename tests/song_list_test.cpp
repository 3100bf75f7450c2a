/*
 * Plays scripted keystrokes through the song list screen and compares the captured screens, error
 * tones, table slots and saved bytes with what is expected. ListRun holds the state of one run:
 * its constructor fills the table, Keys and Enter queue input, and Shot marks the points between
 * keys where the screen is captured. Nothing queued takes effect until Run plays the script
 * through SongListScreen, so results are read after it, with snapshots numbered from 0 in the
 * order they were queued. Rows and columns in the checks count from 1, and both ends of a column
 * range are included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/disk_fingerprint.h"
#include "editor/song_list.h"
#include "support/console_keys.h"
#include "support/scratch_drive.h"
#include "support/screen_snapshots.h"

namespace tw::test {
namespace {

// A line in the file's layout: the name padded to 8, five blanks, the title.
std::string SongLine(const std::string& name, const std::string& title) {
    // Adding eight blanks before the cut pads a short name and trims a long one in one step:
    // "BLUES" becomes "BLUES   ", and the title then starts at offset 13.
    return (name + std::string(8, ' ')).substr(0, 8) + "     " + title;
}

// Song i stands at vector index i - 1, which is why tests change lines[1] to set up song 2. Zero
// gives an empty list.
std::vector<std::string> NumberedSongLines(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back(SongLine("SONG" + std::to_string(i), "Title " + std::to_string(i)));
    return lines;
}

// The song list of one editing run on a scratch drive, driven by keys.
struct ListRun {
    SnapshotConsole f;
    // Declared before run, which keeps a pointer into it, so the drive is destroyed after the run
    // that uses it. A copied ListRun would still point at the first one's drive.
    ScratchDrive drive;
    EditingRun run;

    // Songs start at slot 1; slot 0 is left as it was. The count is a float, like the line numbers
    // a user types, which may have a fraction.
    explicit ListRun(const std::vector<std::string>& lines) {
        run.drives = &drive.drives;
        for (size_t i = 0; i < lines.size(); ++i) run.table.slot[i + 1] = lines[i];
        run.table.songCount = static_cast<float>(lines.size());
    }
    // One string is one keystroke, so an extended key of two bytes stays a single entry. Returning
    // the run lets a script be chained in the order it is played.
    ListRun& Keys(std::initializer_list<std::string> keys) {
        for (const std::string& k : keys) f.terminal.Key(k);
        return *this;
    }
    // With empty text this is the Enter key alone, which cancels at some prompts and gives the
    // placeholder at others.
    ListRun& Enter(const std::string& text) {
        f.terminal.Type(text);
        f.terminal.Key("\r");
        return *this;
    }
    // Queues a capture; the const overload with an index reads one back after Run.
    ListRun& Shot() {
        f.terminal.Snapshot();
        return *this;
    }
    // Runs the screen; the script must end with R.
    void Run() {
        // Keys left over mean the screen returned before the script's last R, so a misplaced exit
        // fails here even when the other checks pass.
        SongListScreen(f.con, run);
        EXPECT_EQ(f.terminal.KeysLeft(), 0u);
    }
    const Console& Shot(size_t i) const { return f.Shot(i); }
    std::vector<std::string> Lines() const {
        // Slots 1 to songCount. The braces pick the vector's iterator-pair constructor, as an
        // iterator does not convert to a string. Text past the count is not included.
        return {run.table.slot.begin() + 1,
                run.table.slot.begin() + 1 + static_cast<int>(run.table.songCount)};
    }
    int Tones() const { return f.sound.errorTones; }
};

// The text at row, col onward is `text`.
testing::AssertionResult ShowsAt(const Console& con, int row, int col, const std::string& text) {
    // The last column is inclusive, hence the -1. A result is returned instead of checking here,
    // so that a failure is reported at the caller's line.
    const std::string shown = Cols(con, row, col, col + static_cast<int>(text.size()) - 1);
    if (shown == text) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "row " << row << " col " << col << " shows \"" << shown << "\"";
}

// The number shown on the page's first row.
std::string FirstNumber(const Console& con) { return Cols(con, 5, 14, 17); }

// The width includes both corners, so 60 gives 58 fill characters. A width below 2 would turn the
// fill count into a huge unsigned number.
std::string Frames(char left, char fill, char right, int width) {
    return std::string(1, left) + std::string(width - 2, fill) + right;
}

// The title is longer than 25 characters, so one song shows both the cut on the row and the cut in
// the copy the run keeps.
TEST(SongListScreen, LayoutAndColoursOfAPage) {
    const std::string title = "A title that runs on past its 25th character";
    ListRun l({SongLine("BLUES", title)});
    l.Shot().Keys({"R"}).Run();
    const Console& s = l.Shot(0);

    EXPECT_EQ(Cols(s, 4, 12, 71), Frames('\xC9', '\xCD', '\xBB', 60));
    EXPECT_EQ(Fg(s, 4, 12), 14);
    EXPECT_EQ(Bg(s, 4, 12), 1);
    // Adds up to the frame's 60 columns: 18 up to the name's padding, 26 for a blank and the cut
    // title, 15 blanks and the right edge. The name therefore starts in column 20 and the title in
    // column 31.
    EXPECT_EQ(Cols(s, 5, 12, 71), "\xBA  1    BLUES     " + (" " + title.substr(0, 25)) +
                                      std::string(15, ' ') + "\xBA");
    EXPECT_EQ(Fg(s, 5, 15), 12);
    EXPECT_EQ(Fg(s, 5, 20), 10);
    EXPECT_EQ(Fg(s, 5, 31), 11);
    EXPECT_EQ(Bg(s, 5, 31), 1);
    // Lines without a song still show their number, up to the twelfth and last row of the page,
    // row 16.
    EXPECT_EQ(Cols(s, 6, 12, 71), "\xBA  2 " + std::string(54, ' ') + "\xBA");
    EXPECT_TRUE(ShowsAt(s, 16, 13, "  12 "));
    EXPECT_EQ(Cols(s, 17, 12, 71), Frames('\xC8', '\xCD', '\xBC', 60));
    // Drawing the page also stores what each row shows, under the same index as the table slot.
    // The stored title has the leading blank and the 25-character cut.
    EXPECT_EQ(l.run.listFileNames[1], "BLUES   ");
    EXPECT_EQ(l.run.listTitles[1], " " + title.substr(0, 25));

    EXPECT_EQ(Cols(s, 19, 6, 78), Frames('\xC9', '\xCD', '\xBB', 73));
    EXPECT_EQ(Fg(s, 19, 6), 10);
    // The blank after \xBA also ends the hex escape; the E, D and A that start these rows' texts
    // are hex digits and would otherwise be read as part of it.
    EXPECT_EQ(Cols(s, 20, 6, 78),
              "\xBA Edit    Move   \x18 to move up in the list     "
              "PgUp to move up a page    \xBA");
    EXPECT_EQ(Cols(s, 21, 6, 78),
              "\xBA Delete  Save   \x19 to move down in the list   "
              "PgDn to move down a page  \xBA");
    EXPECT_EQ(Cols(s, 22, 6, 78),
              "\xBA Add     Return to the edit menu" + std::string(39, ' ') + "\xBA");
    EXPECT_EQ(Cols(s, 23, 6, 78), Frames('\xC8', '\xCD', '\xBC', 73));
    // Columns 8 and 16 hold the first letters of Edit and Move. The key letter is bright and the
    // letter after it has the normal colour.
    for (int col : {8, 16}) {
        EXPECT_EQ(Fg(s, 20, col), 15) << col;
        EXPECT_EQ(Fg(s, 20, col + 1), 7) << col;
        EXPECT_EQ(Bg(s, 20, col + 1), 1) << col;
    }
    EXPECT_EQ(Fg(s, 22, 16), 15);
    EXPECT_EQ(Fg(s, 22, 17), 7);
    EXPECT_EQ(Fg(s, 20, 24), 7);
}

TEST(SongListScreen, PageIndicatorsBrightWhereTheListGoesOn) {
    // upOpen and downOpen say whether songs exist above and below the page reached after pgDns
    // presses.
    struct Case {
        int songs, pgDns;
        bool upOpen, downOpen;
    };
    // The last page starts at songs - 11, so 30 songs give the tops 1, 13 and 19. With 88 songs,
    // six presses reach 73 and the seventh stops at 77. With 12 songs or fewer, neither direction
    // is open.
    for (const Case c :
         {Case{0, 0, false, false}, Case{11, 0, false, false}, Case{12, 0, false, false},
          Case{30, 0, false, true}, Case{30, 1, true, true}, Case{30, 2, true, false},
          Case{88, 0, false, true}, Case{88, 7, true, false}}) {
        ListRun l(NumberedSongLines(c.songs));
        for (int i = 0; i < c.pgDns; ++i) l.Keys({PgDn});
        l.Shot().Keys({"R"}).Run();
        const Console& s = l.Shot(0);
        const int up = c.upOpen ? 15 : 7, down = c.downOpen ? 15 : 7;
        // The arrow and the first and last letters of the PgUp or PgDn name. Column 56, just after
        // the name, must keep the normal colour.
        for (int col : {23, 52, 55}) {
            EXPECT_EQ(Fg(s, 20, col), up) << c.songs << "/" << c.pgDns << " col " << col;
            EXPECT_EQ(Fg(s, 21, col), down) << c.songs << "/" << c.pgDns << " col " << col;
        }
        EXPECT_EQ(Fg(s, 20, 56), 7);
    }
}

TEST(SongListScreen, LastPageOfAFullTable) {
    ListRun l(NumberedSongLines(88));
    // From 73 a full page would lead to 85; the step is held at 88 - 11 = 77 and sounds no tone.
    for (int i = 0; i < 7; ++i) l.Keys({PgDn});
    // The Down after the snapshot finds the page already at its bound and accounts for the single
    // tone.
    l.Shot().Keys({Down, "R"}).Run();
    EXPECT_EQ(FirstNumber(l.Shot(0)), " 77 ");
    EXPECT_TRUE(ShowsAt(l.Shot(0), 16, 14, " 88 "));
    EXPECT_TRUE(ShowsAt(l.Shot(0), 16, 20, "SONG88"));
    EXPECT_EQ(l.Tones(), 1);
}

TEST(SongListScreen, PagingThirtySongsWithTonesAtTheBounds) {
    ListRun l(NumberedSongLines(30));
    // Tops after each key: 13, 19, 19 with a tone, then 7, 1, and 1 with a tone. Going back from
    // 19 does not return to 13, since PgUp subtracts twelve from wherever the page stands.
    for (const std::string& key : {PgDn, PgDn, PgDn, PgUp, PgUp, PgUp}) l.Keys({key}).Shot();
    l.Keys({Down, Down, Up}).Shot().Keys({"R"}).Run();
    std::vector<std::string> firsts;
    for (size_t i = 0; i < 7; ++i) firsts.push_back(FirstNumber(l.Shot(i)));
    EXPECT_EQ(firsts,
              (std::vector<std::string>{" 13 ", " 19 ", " 19 ", " 7  ", " 1  ", " 1  ", " 2  "}));
    EXPECT_TRUE(ShowsAt(l.Shot(1), 16, 14, " 30 "));
    EXPECT_EQ(l.Tones(), 2);
}

TEST(SongListScreen, EmptyAndShortTables) {
    ListRun empty({});
    // Downward keys on a table shorter than a page are not at a bound, so they stay silent, as
    // does the unknown key.
    empty.Keys({Up, PgUp, Down, PgDn, "x"}).Shot().Keys({"R"}).Run();
    EXPECT_EQ(empty.Tones(), 2);  // only the two upward keys
    // The row's inside is 58 columns wide: two blanks, the number, and 56 less its digits in
    // blanks.
    for (int k = 0; k < 12; ++k) {
        const std::string number = std::to_string(k + 1);
        EXPECT_EQ(Cols(empty.Shot(0), 5 + k, 13, 70),
                  "  " + number + std::string(56 - number.size(), ' '))
            << k;
    }

    // Eleven songs leave the twelfth row empty, and the downward keys are still silent.
    ListRun eleven(NumberedSongLines(11));
    eleven.Keys({Down, PgDn}).Shot().Keys({"R"}).Run();
    EXPECT_EQ(eleven.Tones(), 0);
    EXPECT_TRUE(ShowsAt(eleven.Shot(0), 15, 14, " 11   SONG11"));
    EXPECT_EQ(Cols(eleven.Shot(0), 16, 14, 40), " 12 " + std::string(23, ' '));

    // Twelve songs fill the page exactly: 12 - 11 = 1 is both the first and the last top line, so
    // all four keys sound a tone.
    ListRun twelve(NumberedSongLines(12));
    twelve.Keys({Up, PgUp, Down, PgDn, "R"}).Run();
    EXPECT_EQ(twelve.Tones(), 4);
}

// Every line ends in CR LF, the last one too, which is the form a save is expected to write.
std::string FileOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

TEST(SongListScreen, SaveWritesTheTableAndLeavesThePage) {
    ListRun l(NumberedSongLines(30));
    l.run.dataPath = "C:\\";
    l.run.dataFileName = "SONGS.DAT";
    l.drive.Put("SONGS.DAT", "old\r\n");
    // The fingerprint matches the bytes put on the drive, so the save has nothing to ask. A
    // question would take the R meant to leave the list.
    l.run.onDisk = FingerprintOf({"old\r\n"});
    l.Keys({PgDn}).Shot().Keys({"s"}).Shot().Keys({"R"}).Run();
    EXPECT_EQ(l.drive.Read("SONGS.DAT"), FileOf(NumberedSongLines(30)));
    EXPECT_EQ(l.Shot(1).screen.cells, l.Shot(0).screen.cells);
    EXPECT_EQ(l.Tones(), 0);
}

// Another program's change is asked about before the songs past the 88th,
// each N keeps the list, and a save asks neither again.
TEST(SongListScreen, SaveAsksAboutAChangedFileThenAboutTheSongsPastThe88th) {
    // The table holds 88 songs while the file as loaded had 90; dropsSongs records that two are
    // missing from the table.
    ListRun l(NumberedSongLines(88));
    l.run.dataPath = "C:\\";
    l.run.dataFileName = "SONGS.DAT";
    const std::string loaded = FileOf(NumberedSongLines(90));
    l.run.onDisk = FingerprintOf({loaded});
    l.run.dropsSongs = true;
    // One line more than the fingerprint covers, so the file counts as changed since it was
    // loaded.
    l.drive.Put("SONGS.DAT", loaded + "ANOTHER\r\n");
    // Snapshots 0 and 2 are the two questions, 1 and 3 the list after each refusal. The third
    // round answers Y twice and saves.
    l.Keys({"s"}).Shot().Keys({"x", "n"}).Shot();     // another key: a tone, then N
    l.Keys({"s", "y"}).Shot().Keys({"\x1b"}).Shot();  // Esc as N
    l.Keys({"S", "Y", "Y"}).Shot().Keys({"s", "R"}).Run();
    const std::string changed = "File changed on disk. Replace it (Y/N)?";
    const std::string dropped = "Only 88 songs will be saved. Save (Y/N)?";
    EXPECT_TRUE(ShowsAt(l.Shot(0), 21, 15, changed));
    EXPECT_EQ(l.Shot(0).screen.At(21, 15).attr, MakeAttribute(11, 0));
    EXPECT_TRUE(ShowsAt(l.Shot(2), 21, 15, dropped));
    EXPECT_EQ(l.Shot(3).screen.cells, l.Shot(1).screen.cells);
    EXPECT_EQ(l.Tones(), 1);
    // The save writes the 88 songs, clears dropsSongs and takes the fingerprint of the new bytes.
    // These two updates are why the final S asks nothing.
    EXPECT_EQ(l.drive.Read("SONGS.DAT"), FileOf(NumberedSongLines(88)));
    EXPECT_FALSE(l.run.dropsSongs);
    EXPECT_EQ(l.run.onDisk, FingerprintOf({FileOf(NumberedSongLines(88))}));
    // The last S asked nothing: its key script would have run out.
    EXPECT_EQ(l.Lines(), NumberedSongLines(88));
}

TEST(SongListScreen, AFailedSaveIsShownAndTheListComesBack) {
    ListRun l(NumberedSongLines(30));
    // The path names a directory that the scratch drive does not have, so the save fails with a
    // message that waits for a key.
    l.run.dataPath = "C:\\NOWHERE";
    l.Keys({PgDn}).Shot().Keys({"S"}).Shot().Keys({" "}).Shot().Keys({"R"}).Run();
    EXPECT_TRUE(ShowsAt(l.Shot(1), 21, 15, "Path not found"));
    EXPECT_EQ(l.Tones(), 1);
    EXPECT_EQ(l.Shot(2).screen.cells, l.Shot(0).screen.cells);
    EXPECT_EQ(l.Lines(), NumberedSongLines(30));
}

TEST(SongListScreen, OtherKeysRedrawTheLegendWithoutATone) {
    ListRun l(NumberedSongLines(5));
    // The braces build a two-byte string, a zero and then the code 59; with parentheses it would
    // be 59 zero bytes. Esc does not leave the list, so the script still needs its R.
    l.Keys({"x", std::string{'\0', 59}, "\x1b", "R"}).Run();
    EXPECT_EQ(l.Tones(), 0);
}

TEST(EditSong, NumberPromptAndSubMenu) {
    std::vector<std::string> lines = NumberedSongLines(20);
    lines[1] = SongLine("BLUES", "Night Train");
    ListRun l(lines);
    // Song 21 does not exist, 20.6 rounds to 21 and -1 is below the first, so each sounds a tone
    // and the prompt takes another number. The first R leaves the sub-menu and the second leaves
    // the list.
    l.Keys({"e"})
        .Shot()
        .Enter("21")
        .Enter("20.6")
        .Enter("-1")
        .Enter("2")
        .Shot()
        .Keys({"R", "R"})
        .Run();
    EXPECT_EQ(l.Tones(), 3);

    const Console& prompt = l.Shot(0);
    // "Delete " is still there from the legend: the prompt's frame starts at column 15 and covers
    // the part to its right, while the legend's bottom edge on row 23 stays.
    EXPECT_TRUE(
        ShowsAt(prompt, 21, 8, "Delete \xBA Please type in the number of the song to edit:? "));
    EXPECT_EQ(Fg(prompt, 21, 17), 15);
    EXPECT_EQ(Bg(prompt, 21, 17), 0);
    EXPECT_EQ(Fg(prompt, 21, 15), 12);
    EXPECT_EQ(Cols(prompt, 23, 6, 78), Frames('\xC8', '\xCD', '\xBC', 73));

    const Console& menu = l.Shot(1);
    EXPECT_EQ(Cols(menu, 20, 8, 77),
              "Change Filename  Current Filename: BLUES   " + std::string(27, ' '));
    EXPECT_EQ(Cols(menu, 21, 8, 77),
              "Change Title     Current Title: Night Train" + std::string(27, ' '));
    EXPECT_EQ(Cols(menu, 22, 8, 77), "Change Both      Return to menu" + std::string(39, ' '));
    struct Colour {
        int row, col, fg;
    };
    // Column 15 holds the letters F, T and B that choose an entry, and column 25 of row 22 the R;
    // these are bright. Labels have colour 14, the current values 11 and the remaining text 7.
    for (const Colour c : {Colour{20, 8, 7},
                           {20, 15, 15},
                           {20, 16, 7},
                           {20, 25, 14},
                           {20, 43, 11},
                           {21, 15, 15},
                           {21, 25, 14},
                           {21, 40, 11},
                           {22, 15, 15},
                           {22, 25, 15},
                           {22, 26, 7},
                           {20, 60, 7}}) {
        EXPECT_EQ(Fg(menu, c.row, c.col), c.fg) << c.row << "," << c.col;
        EXPECT_EQ(Bg(menu, c.row, c.col), 1) << c.row << "," << c.col;
    }
}

TEST(EditSong, FileNameTitleAndBoth) {
    const std::string title30 = "Thirty characters of the title";
    std::vector<std::string> lines = NumberedSongLines(20);
    lines[2] = SongLine("OLD", title30);
    ListRun l(lines);
    // The typed name is put in upper case and cut to eight characters, "SONG1.SN", and the
    // sub-menu shows it at once.
    l.Keys({"E"}).Enter("3").Keys({"F"}).Shot().Enter("song1.sng").Shot();  // a new name only
    // The q is no choice and sounds the run's one tone. Enter alone at the name prompt keeps the
    // name set just before.
    l.Keys({"q"}).Keys({"f"}).Enter("");                                    // no change
    l.Keys({"R"}).Shot();
    const std::string title40 = "A new title of exactly forty characters.";
    ASSERT_EQ(title40.size(), 40u);
    // 18.5 lies halfway between two lines and goes to the even one, 18, though the prompt repeats
    // the number as typed.
    l.Keys({"E"}).Enter("18.5").Keys({"T"}).Shot().Enter(title40).Shot().Keys({"R"});
    // B asks for the name first and the title second, so the two entries must be queued in that
    // order.
    l.Keys({"E"}).Enter("1").Keys({"B"}).Enter("ab").Enter("Both new").Keys({"R", "R"}).Run();

    EXPECT_TRUE(ShowsAt(l.Shot(0), 21, 10, "Please type the new filename for song number 3 :? "));
    EXPECT_EQ(Fg(l.Shot(0), 21, 10), 14);
    EXPECT_EQ(Fg(l.Shot(0), 20, 8), 13);
    EXPECT_TRUE(ShowsAt(l.Shot(1), 20, 25, "Current Filename: SONG1.SN"));
    // Song 3 has a 30-character title. The row shows its first 25, the last of them a blank, while
    // the slot checked further down keeps all 30.
    EXPECT_TRUE(ShowsAt(l.Shot(2), 7, 14, " 3    SONG1.SN   Thirty characters of the "));
    EXPECT_TRUE(ShowsAt(l.Shot(3), 21, 10, "Please type the new title for song number 18.5 :? "));
    // The 15 characters of the label and the 40 of the title reach column 79, one past the frame's
    // right edge in column 78.
    EXPECT_EQ(Cols(l.Shot(4), 21, 25, 79), "Current Title: " + title40);
    EXPECT_EQ(l.Tones(), 1);

    EXPECT_EQ(l.run.table.slot[3], SongLine("SONG1.SN", title30));
    EXPECT_EQ(l.run.table.slot[18], SongLine("SONG18", title40));
    EXPECT_EQ(l.run.table.slot[1], SongLine("AB", "Both new"));
    EXPECT_EQ(l.run.listTitles[18], " " + title40);  // not on the page, so not cut again
}

TEST(EditSong, ZeroOrEnterCancels) {
    ListRun l(NumberedSongLines(5));
    // Both entries go back to the list without a tone, so the E after the first one is read as a
    // command again.
    l.Keys({"E"}).Enter("0").Keys({"E"}).Enter("").Keys({"R"}).Run();
    EXPECT_EQ(l.Lines(), NumberedSongLines(5));
    EXPECT_EQ(l.Tones(), 0);
}

TEST(DeleteSong, RemovesTheSongAndMovesThePage) {
    ListRun l(NumberedSongLines(30));
    // Four refusals before 20 is accepted. 0.5 rounds to 0 but is refused with a tone, unlike a
    // typed 0, which cancels silently.
    l.Keys({"d"}).Shot().Enter("-1").Enter("0.5").Enter("31").Enter("89").Enter("20").Shot();
    l.Keys({"D"}).Enter("0").Shot().Keys({"R"}).Run();
    EXPECT_EQ(l.Tones(), 4);
    EXPECT_TRUE(ShowsAt(l.Shot(0), 21, 15, "\xBA Please type the number of the song to delete:? "));
    EXPECT_EQ(Fg(l.Shot(0), 21, 17), 15);
    std::vector<std::string> expected = NumberedSongLines(30);
    expected.erase(expected.begin() + 19);
    EXPECT_EQ(l.Lines(), expected);
    EXPECT_EQ(FirstNumber(l.Shot(1)), " 8  ");
    EXPECT_TRUE(ShowsAt(l.Shot(1), 16, 14, " 19   SONG19 "));
    EXPECT_EQ(l.Shot(2).screen.cells, l.Shot(1).screen.cells);  // 0 leaves the page
}

TEST(DeleteSong, ARoundedNumberNamesItsLine) {
    ListRun l(NumberedSongLines(20));
    l.Keys({"D"}).Enter("20.6").Enter("9.5").Shot().Keys({"R"}).Run();
    EXPECT_EQ(l.Tones(), 1);
    EXPECT_EQ(l.run.table.songCount, 19);
    EXPECT_EQ(l.run.table.slot[9], NumberedSongLines(20)[8]);  // 9.5 names line 10
    EXPECT_EQ(l.run.table.slot[10], NumberedSongLines(20)[10]);
    EXPECT_EQ(FirstNumber(l.Shot(0)), " 1  ");
}

TEST(AddSong, NewSongAtALine) {
    ListRun l(NumberedSongLines(30));
    l.Keys({"a"}).Shot().Enter("5").Shot().Enter("ab").Shot().Enter("A new song").Shot();
    l.Keys({"A"}).Enter("32").Enter("").Enter("").Keys({"R"}).Run();
    EXPECT_TRUE(ShowsAt(l.Shot(0), 21, 17, "Please type the number of the line to add:? "));
    EXPECT_TRUE(ShowsAt(l.Shot(1), 21, 10, "Please type the new filename for song number 5 :? "));
    EXPECT_TRUE(ShowsAt(l.Shot(2), 21, 10, "Please type the new title for song number 5 :? "));
    EXPECT_TRUE(ShowsAt(l.Shot(3), 9, 14, " 5    AB         A new song     "));
    EXPECT_TRUE(ShowsAt(l.Shot(3), 16, 14, " 12   SONG11"));
    EXPECT_EQ(l.run.table.slot[5], "AB           A new song");
    EXPECT_EQ(l.run.table.slot[32], "*NUL*        *NUL*");
    EXPECT_EQ(l.run.table.songCount, 32);
}

TEST(AddSong, RefusalOnRow19ThenThePromptAgain) {
    ListRun l(NumberedSongLines(30));
    l.Keys({"A"}).Enter("32").Shot().Enter("-2").Enter("0").Shot().Keys({"R"}).Run();
    const Console& refused = l.Shot(0);
    EXPECT_TRUE(
        ShowsAt(refused, 19, 12, "You cannot leave blank song numbers or have more than 88 songs"));
    EXPECT_EQ(Fg(refused, 19, 12), 12);
    EXPECT_EQ(Bg(refused, 19, 12), 0);
    EXPECT_TRUE(ShowsAt(refused, 21, 17, "Please type the number of the line to add:? "));
    EXPECT_EQ(l.Tones(), 2);
    EXPECT_EQ(Cols(l.Shot(1), 19, 6, 78), Frames('\xC9', '\xCD', '\xBB', 73));
    EXPECT_EQ(l.Lines(), NumberedSongLines(30));

    ListRun full(NumberedSongLines(88));
    full.Keys({"A"}).Enter("1").Enter("0").Keys({"R"}).Run();
    EXPECT_EQ(full.Tones(), 1);
    EXPECT_EQ(full.Lines(), NumberedSongLines(88));
}

// A song holding a double quote is written unquoted: a title that would
// put a comma or a blank at its end is asked for again; the name alone,
// padded with blanks, is not refused for them.
TEST(AddSong, ANameWithAQuoteRefusesTitlesTheFileCannotHold) {
    ListRun l(NumberedSongLines(3));
    // Both quoted titles are refused with a tone and the title alone is asked for again; the name
    // already given is kept.
    l.Keys({"A"}).Enter("2").Enter("a\"b").Enter("\"x, y\"").Enter("\"end \"").Enter("ok");
    l.Keys({"R"}).Run();
    EXPECT_EQ(l.Tones(), 2);
    EXPECT_EQ(l.run.table.slot[2], SongLine("A\"B", "ok"));
    EXPECT_EQ(l.run.table.songCount, 4);
}

TEST(MoveSong, QuestionExchangeAndOverwrite) {
    ListRun l(NumberedSongLines(30));
    // At the exchange question neither x nor Esc is an answer: each sounds a tone and the question
    // stays until e.
    l.Keys({"m"}).Shot().Enter("2").Shot().Enter("4").Shot().Keys({"x", "\x1b", "e"});
    l.Keys({"M"}).Enter("25").Enter("3").Keys({"o"}).Shot().Keys({"R"}).Run();
    EXPECT_TRUE(ShowsAt(l.Shot(0), 21, 17, "Please type the number of the line to move:? "));
    EXPECT_TRUE(ShowsAt(l.Shot(1), 21, 17, "Please type the number of the line to move to:? "));
    const Console& q = l.Shot(2);
    EXPECT_EQ(Cols(q, 21, 15, 68),
              "\xBA Do you wish to Exchange or Overwrite line 4 ?" + std::string(6, ' ') + "\xBA");
    EXPECT_EQ(Fg(q, 21, 17), 11);
    EXPECT_EQ(Fg(q, 21, 32), 15);
    EXPECT_EQ(Fg(q, 21, 33), 11);
    EXPECT_EQ(Fg(q, 21, 44), 15);
    EXPECT_EQ(l.Tones(), 2);

    std::vector<std::string> expected = NumberedSongLines(30);
    std::swap(expected[1], expected[3]);
    const std::string moved = expected[24];
    expected.erase(expected.begin() + 24);
    expected[2] = moved;
    EXPECT_EQ(l.Lines(), expected);
    // Moving 25 over 3 leaves 29 songs, so the page stops at 29 - 11 = 18 instead of starting at
    // the source line.
    EXPECT_EQ(FirstNumber(l.Shot(3)), " 18 ");
}

TEST(MoveSong, EndsWithoutAChangeOntoItselfOrAnEmptyLine) {
    ListRun l(NumberedSongLines(5));
    // 2.4 rounds to the source line itself, and 6 is the empty line after the fifth song. Both end
    // the move silently, with no exchange question.
    l.Keys({"M"}).Enter("2").Enter("2.4").Keys({"M"}).Enter("2").Enter("6");
    // Here 7 is refused as a target and 6 as a source, one tone each; the 0 after each ends the
    // prompt.
    l.Keys({"M"})
        .Enter("2")
        .Enter("7")
        .Enter("0")
        .Keys({"M"})
        .Enter("6")
        .Enter("0")
        .Keys({"R"})
        .Run();
    EXPECT_EQ(l.Lines(), NumberedSongLines(5));
    EXPECT_EQ(l.Tones(), 2);
}

TEST(ListAfterOperations, ARetryThatScrolledClearsTheScreen) {
    ListRun l(NumberedSongLines(30));
    // "abc" is not a number, so the entry is asked for again and the screen scrolls. The list
    // frame's edge then lies above its usual row 4, which is why row 3 must come back blank.
    l.Keys({"D"}).Enter("abc").Enter("5").Shot().Keys({"R"}).Run();
    const Console& s = l.Shot(0);
    EXPECT_EQ(l.run.table.songCount, 29);
    EXPECT_EQ(Row(s, 3), std::string(80, ' '));
    EXPECT_EQ(Cols(s, 4, 12, 71), Frames('\xC9', '\xCD', '\xBB', 60));
    EXPECT_EQ(Cols(s, 19, 6, 78), Frames('\xC9', '\xCD', '\xBB', 73));
    EXPECT_EQ(Cols(s, 23, 6, 78), Frames('\xC8', '\xCD', '\xBC', 73));
    // Rows 18 and 24 lie between and below the two frames, where redrawing the frames alone would
    // not remove leftovers.
    for (int row : {18, 24}) EXPECT_EQ(Row(s, row), std::string(80, ' ')) << row;
    EXPECT_TRUE(ShowsAt(s, 22, 1, "     "));
    EXPECT_EQ(Bg(s, 24, 1), 0);
}

TEST(ListAfterOperations, EntriesThatRanPastTheFramesLeaveNothing) {
    ListRun edit(NumberedSongLines(5));
    // The retry leaves text in the first columns of the rows below the prompt, left of the legend
    // frame that starts in column 6.
    edit.Keys({"E"}).Enter("x").Enter("2").Keys({"R"}).Shot().Keys({"R"}).Run();
    EXPECT_TRUE(ShowsAt(edit.Shot(0), 22, 1, "     "));
    EXPECT_TRUE(ShowsAt(edit.Shot(0), 23, 1, "     "));

    ListRun add(NumberedSongLines(5));
    // The title prompt takes 47 characters from column 10, so the typed text starts in column 57:
    // 24 characters reach column 80 and the other 16 run on into row 22. The slot must still hold
    // all 40.
    add.Keys({"A"}).Enter("6").Enter("ab").Enter(std::string(40, 't')).Shot().Keys({"R"}).Run();
    EXPECT_TRUE(ShowsAt(add.Shot(0), 21, 79, "  "));
    EXPECT_TRUE(ShowsAt(add.Shot(0), 22, 1, "     "));
    EXPECT_EQ(add.run.table.slot[6], "AB           " + std::string(40, 't'));
}

}  // namespace
}  // namespace tw::test
