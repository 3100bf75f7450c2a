/*
 * Scripted keys are played into EditDataFile, and the screens, tones and exceptions that come of
 * them are checked. A snapshot is queued among the keys, so Shot(0) shows the screen once the keys
 * before it have been taken, and later shots follow in script order. The script must therefore be
 * complete before the menu runs. Tests that leave by the menu go through RunEditMenu, which adds
 * the closing R; the last test lets the terminal go away and catches the exception instead. Files
 * to be loaded are first put on the scratch drive behind C:.
 */
#include <gtest/gtest.h>

#include "datafile/emergency_save.h"
#include "editor/edit_menu.h"
#include "support/console_keys.h"
#include "support/console_text.h"
#include "support/scratch_drive.h"
#include "support/screen_snapshots.h"

namespace tw::test {
namespace {

// The field is 43 columns wide; trimming takes off the padding, so tests can compare with the bare
// path.
std::string ShownPath(const Console& con) { return Trimmed(Cols(con, 8, 20, 62)); }
std::string ShownFileName(const Console& con) { return Trimmed(Cols(con, 11, 33, 62)); }
bool ShowsEditMenu(const Console& con) { return Cols(con, 5, 36, 44) == "Edit Menu"; }

// Ends the script with the menu's R and runs the edit menu through it.
void RunEditMenu(SnapshotConsole& f, const DriveMap& drives) {
    // Queued last, after the keys and snapshots of the test. No keys left over then proves that
    // the menu ran through the whole script and returned at this R, not at an earlier key.
    f.terminal.Key("r");
    EditDataFile(f.con, drives);
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
}

TEST(EditMenu, LayoutAndColours) {
    SnapshotConsole f;
    ScratchDrive c;
    f.terminal.Snapshot();
    RunEditMenu(f, c.drives);
    const Console& con = f.Shot(0);
    // The two single columns are joined, so one comparison checks both corners of a frame line.
    EXPECT_EQ(Cols(con, 4, 17, 17) + Cols(con, 4, 63, 63), TL + TR);
    EXPECT_EQ(Cols(con, 6, 17, 17) + Cols(con, 6, 63, 63), DL + DR);
    EXPECT_EQ(Cols(con, 18, 17, 17) + Cols(con, 18, 63, 63), BL + BR);
    EXPECT_EQ(Fg(con, 4, 17), 11);
    EXPECT_EQ(Cols(con, 5, 36, 44), "Edit Menu");
    EXPECT_EQ(Fg(con, 5, 36), 14);
    EXPECT_EQ(Cols(con, 7, 22, 56), "Current path for file to be edited:");
    EXPECT_EQ(Fg(con, 7, 22), 11);
    // Nothing was put on the drive, so the default path and file name are shown without either
    // having to exist.
    EXPECT_EQ(ShownPath(con), "C:\\ONDIX");
    EXPECT_EQ(Fg(con, 8, 20), 10);
    EXPECT_EQ(Cols(con, 10, 27, 53), "Current file to be edited: ");
    EXPECT_EQ(Fg(con, 10, 27), 11);
    EXPECT_EQ(ShownFileName(con), "JUKEBOX.DAT");
    EXPECT_EQ(Fg(con, 11, 33), 10);
    EXPECT_EQ(Cols(con, 13, 27, 52), "Accept current path & file");
    EXPECT_EQ(Cols(con, 14, 27, 37), "Change Path");
    EXPECT_EQ(Cols(con, 15, 27, 42), "Change Data file");
    EXPECT_EQ(Cols(con, 16, 27, 49), "Return to the main menu");
    // The bright letter is the key that picks the entry. In these two rows it is the first letter,
    // A or R.
    for (int row : {13, 16}) {
        EXPECT_EQ(Fg(con, row, 27), 15) << row;
        EXPECT_EQ(Fg(con, row, 28), 7) << row;
    }
    // Both texts begin with "Change ", seven characters from column 27, so the key letter P or D
    // stands in column 34.
    for (int row : {14, 15}) {
        EXPECT_EQ(Fg(con, row, 27), 7) << row;
        EXPECT_EQ(Fg(con, row, 34), 15) << row;
        EXPECT_EQ(Fg(con, row, 35), 7) << row;
    }
    EXPECT_EQ(Bg(con, 12, 40), 1);
    EXPECT_EQ(Bg(con, 1, 1), 0);  // the rest of the screen is black
    // Row 21 is where the entry prompts and messages appear; it has to be blank and black while
    // none is shown.
    EXPECT_EQ(Bg(con, 21, 30), 0);
    EXPECT_EQ(Row(con, 21), BlankRow);
}

TEST(EditMenu, PathEntryAsksInItsFrame) {
    SnapshotConsole f;
    ScratchDrive c;
    f.terminal.Key("p");
    f.terminal.Type("d:\\songs");
    // Taken before Enter, while the prompt and the typed text are still on the screen.
    f.terminal.Snapshot();
    f.terminal.Key(Enter);
    RunEditMenu(f, c.drives);
    const Console& con = f.Shot(0);
    EXPECT_EQ(Cols(con, 20, 13, 13) + Cols(con, 20, 67, 67), TL + TR);
    EXPECT_EQ(Cols(con, 22, 13, 13) + Cols(con, 22, 67, 67), BL + BR);
    EXPECT_EQ(Fg(con, 20, 13), 13);
    EXPECT_EQ(Bg(con, 21, 60), 1);
    EXPECT_EQ(Cols(con, 21, 15, 34), "Type Path:? d:\\songs");
    EXPECT_EQ(Fg(con, 21, 15), 11);
    // "Type Path:? " takes twelve columns from 15, so the typed text begins at 27, in a brighter
    // colour than the prompt.
    EXPECT_EQ(Fg(con, 21, 27), 15);
    EXPECT_EQ(Bg(con, 21, 27), 1);
    EXPECT_TRUE(ShowsEditMenu(con));  // the menu stays behind the frame
}

TEST(EditMenu, PathEntryResults) {
    struct Case {
        std::string typed;
        std::string path;
        int tones;
    };
    // A sound path starts with a drive or a backslash. Without a drive it gets C:, and "d:music"
    // gets the backslash it lacks. The last case types 53 characters and keeps 40; the field has
    // room for 43, so the cut is not made by the display.
    const Case cases[] = {
        {"d:\\songs", "D:\\SONGS", 0},
        {"", "C:\\ONDIX", 0},   // Enter alone keeps the path
        {"x", "C:\\ONDIX", 1},  // no sound path: kept, with a tone
        {"songs", "C:\\ONDIX", 1},
        {"\\music\\sng", "C:\\MUSIC\\SNG", 0},
        {"d:music", "D:\\MUSIC", 0},
        {"c:/songs/new", "C:\\SONGS\\NEW", 0},
        {"c:\\" + std::string(50, 'a'), "C:\\" + std::string(37, 'A'), 0},
    };
    for (const Case& k : cases) {
        // A new console for each case starts the tone count at zero, and a new menu run starts
        // again from the default path.
        SnapshotConsole f;
        ScratchDrive c;
        f.terminal.Key("P");
        f.terminal.Type(k.typed + Enter);
        f.terminal.Snapshot();
        RunEditMenu(f, c.drives);
        EXPECT_EQ(ShownPath(f.Shot(0)), k.path) << k.typed;
        EXPECT_EQ(f.sound.errorTones, k.tones) << k.typed;
        EXPECT_EQ(Row(f.Shot(0), 21), BlankRow) << "menu drawn again for " << k.typed;
    }
}

TEST(EditMenu, FileNameEntry) {
    {
        SnapshotConsole f;
        ScratchDrive c;
        f.terminal.Key("d");
        f.terminal.Type("abc");
        f.terminal.Snapshot();
        f.terminal.Key(Enter);
        RunEditMenu(f, c.drives);
        // The prompt is twenty characters long, which puts the typed name at column 35.
        EXPECT_EQ(Cols(f.Shot(0), 21, 15, 37), "Type new filename:? abc");
        EXPECT_EQ(Fg(f.Shot(0), 21, 15), 11);
        EXPECT_EQ(Fg(f.Shot(0), 21, 35), 15);
    }
    struct Case {
        std::string typed;
        std::string name;
        int tones;
    };
    // Spaces are dropped, and the twelve letters before the dot in "longfilename.dat" are cut to
    // nine. A name without an extension gets a bare dot: the DAT of the default name is not taken
    // over.
    const Case cases[] = {
        {"my songs.dat", "MYSONGS.DAT", 0},
        {"longfilename.dat", "LONGFILEN.DAT", 0},
        {"name", "NAME.", 0},
        {"", "JUKEBOX.DAT", 0},
        {"a\\b.dat", "JUKEBOX.DAT", 1},  // a name names one file
        {"a/b.dat", "JUKEBOX.DAT", 1},
    };
    for (const Case& k : cases) {
        SnapshotConsole f;
        ScratchDrive c;
        f.terminal.Key("D");
        f.terminal.Type(k.typed + Enter);
        f.terminal.Snapshot();
        RunEditMenu(f, c.drives);
        EXPECT_EQ(ShownFileName(f.Shot(0)), k.name) << k.typed;
        EXPECT_EQ(f.sound.errorTones, k.tones) << k.typed;
    }
}

TEST(EditMenu, OtherKeysOnlySound) {
    SnapshotConsole f;
    ScratchDrive c;
    f.terminal.Snapshot();
    f.terminal.Key("x");
    f.terminal.Extended(72);
    f.terminal.Key(Enter);
    f.terminal.Snapshot();
    RunEditMenu(f, c.drives);
    // One tone for each of the three keys. Enter is among them, so it does not accept the file
    // shown.
    EXPECT_EQ(f.sound.errorTones, 3);
    // The whole grid of cells is compared, so a stray change anywhere on the screen would be
    // found.
    EXPECT_EQ(f.Shot(1).screen.cells, f.Shot(0).screen.cells);
}

TEST(EditMenu, EachEntryStartsFromTheDefaults) {
    // One console serves both runs below, so its snapshots are numbered on: Shot(0) is from the
    // first run, Shot(1) and Shot(2) are from the second.
    SnapshotConsole f;
    ScratchDrive c;
    f.terminal.Key("p");
    f.terminal.Type("d:\\songs" + Enter);
    f.terminal.Key("d");
    // Typing an extension makes it the one that the bare "name" gets further down.
    f.terminal.Type("songs.sng" + Enter);
    f.terminal.Key("d");
    f.terminal.Type("name" + Enter);
    f.terminal.Snapshot();
    RunEditMenu(f, c.drives);
    EXPECT_EQ(ShownPath(f.Shot(0)), "D:\\SONGS");
    EXPECT_EQ(ShownFileName(f.Shot(0)), "NAME.SNG");  // the extension carries over within a run

    f.terminal.Snapshot();
    f.terminal.Key("d");
    f.terminal.Type("name" + Enter);
    f.terminal.Snapshot();
    RunEditMenu(f, c.drives);
    EXPECT_EQ(ShownPath(f.Shot(1)), "C:\\ONDIX");
    EXPECT_EQ(ShownFileName(f.Shot(1)), "JUKEBOX.DAT");
    EXPECT_EQ(ShownFileName(f.Shot(2)), "NAME.");  // and starts empty in the next one
}

TEST(EditMenu, FailedLoadShowsItsMessageAndComesBack) {
    struct Case {
        const char* what;
        std::string typedPath;
        std::string message;
    };
    const Case cases[] = {
        {"missing file", "", "File not found"},
        {"missing directory", "c:\\nothere", "Path not found"},
        {"drive not mapped", "q:\\", "Path not found"},
    };
    for (const Case& k : cases) {
        SnapshotConsole f;
        ScratchDrive c;
        // Makes the ONDIX directory exist without JUKEBOX.DAT in it; otherwise the first case
        // would fail on the path, not on the file.
        c.Put("ONDIX/OTHER.DAT", "x\r\n");
        if (!k.typedPath.empty()) {
            f.terminal.Key("p");
            f.terminal.Type(k.typedPath + Enter);
        }
        f.terminal.Key("a");
        f.terminal.Snapshot();
        // The message swallows this key. Had it reached the menu, it would have sounded a second
        // tone, and the count below would be 2.
        f.terminal.Key("z");  // any key
        f.terminal.Snapshot();
        RunEditMenu(f, c.drives);
        const Console& message = f.Shot(0);
        EXPECT_EQ(Cols(message, 20, 13, 13) + Cols(message, 22, 67, 67), TL + BR) << k.what;
        // Messages use the same frame position as the entry prompts, but in colour 12 on black
        // instead of 13 on blue.
        EXPECT_EQ(Fg(message, 20, 13), 12) << k.what;
        EXPECT_EQ(Bg(message, 21, 60), 0) << k.what;
        EXPECT_EQ(Trimmed(Cols(message, 21, 15, 66)), k.message) << k.what;
        EXPECT_EQ(Fg(message, 21, 15), 15) << k.what;
        EXPECT_EQ(f.sound.errorTones, 1) << k.what;

        const Console& back = f.Shot(1);
        EXPECT_TRUE(ShowsEditMenu(back)) << k.what;
        EXPECT_EQ(Row(back, 21), BlankRow) << k.what;
        // A failed load does not put the defaults back: the path typed before it is still there to
        // be corrected.
        EXPECT_EQ(ShownPath(back), k.typedPath.empty() ? "C:\\ONDIX" : UpperCase(k.typedPath));
    }
}

// Builds a data file of `count` lines ended by CR LF. The name is padded to eight columns, as in
// "SONG7   ", and five spaces come before the title. The padding length is unsigned, so numbers
// must not grow past four digits.
std::string SongLines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        bytes += "SONG" + n + std::string(4 - n.size(), ' ') + "     Title " + n + "\r\n";
    }
    return bytes;
}

TEST(EditMenu, AcceptShowsTheListAndItsReturnRedrawsTheMenu) {
    SnapshotConsole f;
    ScratchDrive c;
    // Lower case on the host, while the menu asks for C:\ONDIX and JUKEBOX.DAT; the load has to
    // find it all the same.
    c.Put("ondix/jukebox.dat", SongLines(3));
    f.terminal.Key("A");
    f.terminal.Snapshot();
    // This r belongs to the list. The one added by RunEditMenu then leaves the menu, so both are
    // needed.
    f.terminal.Key("r");  // leaves the list
    f.terminal.Snapshot();
    RunEditMenu(f, c.drives);
    EXPECT_EQ(f.sound.errorTones, 0);
    const Console& list = f.Shot(0);
    EXPECT_EQ(Cols(list, 5, 20, 27), "SONG1   ");
    EXPECT_EQ(Cols(list, 7, 20, 27), "SONG3   ");
    EXPECT_EQ(Cols(list, 7, 30, 37), " Title 3");
    EXPECT_EQ(Bg(list, 1, 1), 0);
    EXPECT_FALSE(ShowsEditMenu(list));

    const Console& menu = f.Shot(1);
    EXPECT_TRUE(ShowsEditMenu(menu));
    EXPECT_EQ(ShownPath(menu), "C:\\ONDIX");
    EXPECT_EQ(ShownFileName(menu), "JUKEBOX.DAT");
}

TEST(EditMenu, AFileOfMoreThan88SongsIsLoadedInPartAfterANotice) {
    SnapshotConsole f;
    ScratchDrive c;
    // Seven songs more than the 88 that fit.
    c.Put("ONDIX/JUKEBOX.DAT", SongLines(95));
    f.terminal.Key("a");
    f.terminal.Snapshot();
    // Dismisses the notice. The list comes up after it, so a file that is too long is still
    // opened, unlike one that fails to load.
    f.terminal.Key(" ");
    f.terminal.Snapshot();
    f.terminal.Key("r");  // leaves the list
    RunEditMenu(f, c.drives);
    const Console& notice = f.Shot(0);
    EXPECT_EQ(Trimmed(Cols(notice, 21, 15, 66)), "Only the first 88 songs were loaded");
    EXPECT_EQ(Fg(notice, 21, 15), 15);
    EXPECT_EQ(Fg(notice, 20, 13), 12);
    EXPECT_EQ(f.sound.errorTones, 1);
    EXPECT_EQ(Cols(f.Shot(1), 5, 20, 27), "SONG1   ");  // then the list from its first line
}

// The program ended while a file is edited: the run hands its table, as it
// stands, to the end. Before anything is loaded there is nothing to hand.
TEST(EditMenu, TheProgramsEndTakesTheEditedTableAlong) {
    ScratchDrive c;
    c.Put("ondix/jukebox.dat", SongLines(3));
    FakeConsole f;
    // The terminal counts as gone once the keys run out, so the menu ends by an exception.
    // RunEditMenu would add an R and expect a normal return, so it is not used here.
    f.terminal.goneAfterKeys = true;
    f.terminal.Type("ad1\rd");  // accept, delete song 1, then delete again
    try {
        EditDataFile(f.con, c.drives);
        ADD_FAILURE() << "the edit menu returned";
    } catch (const ExitWithEditedTable& e) {
        EXPECT_EQ(e.why, ProgramExit::Why::TerminalGone);
        EXPECT_EQ(e.edited.hostPath, (c.dir / "ondix/jukebox.dat").string());
        EXPECT_EQ(e.edited.table.songCount, 2);
        // Slots count from 1, and the songs after a deleted one move up: the former second song is
        // now in slot 1.
        EXPECT_EQ(e.edited.table.slot[1].substr(0, 8), "SONG2   ");
        // Differing hashes mark the table as changed since it was loaded, which is what makes an
        // emergency save write it.
        EXPECT_NE(ContentHash(e.edited.table), e.edited.savedHash);
    }

    FakeConsole before;
    before.terminal.goneAfterKeys = true;
    // Opens the path entry and leaves it waiting for keys when the terminal goes.
    before.terminal.Type("p");
    try {
        EditDataFile(before.con, c.drives);
        ADD_FAILURE() << "the edit menu returned";
    } catch (const ExitWithEditedTable&) {
        ADD_FAILURE() << "a table that was never loaded was handed over";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.why, ProgramExit::Why::TerminalGone);
    }
}

}  // namespace
}  // namespace tw::test
