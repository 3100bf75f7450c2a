/*
 * Drives the create screen with a script of keys and checks what it shows and what it writes. The
 * terminal holds the keys and the snapshot marks in order; a mark keeps a copy of the console when
 * the script reaches it, and Shot(n) returns the copies counted from 0. The whole script must be
 * queued before CreateDataFile runs, as the call returns when the user leaves or a file is
 * written. ScratchDrive supplies a C: drive on disk for each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "newfile/create_screen.h"
#include "support/console_keys.h"
#include "support/console_text.h"
#include "support/scratch_drive.h"
#include "support/screen_snapshots.h"

namespace tw::test {
namespace {

const std::string NewFileBytes = "********     New File\r\n";

// The path and the name are shown in fields of 36 columns, so the padding is trimmed before
// comparing.
std::string ShownNewPath(const Console& con) { return Trimmed(Cols(con, 10, 22, 57)); }
std::string ShownNewFileName(const Console& con) { return Trimmed(Cols(con, 13, 22, 57)); }
bool ShowsCreateScreen(const Console& con) {
    return Cols(con, 7, 28, 47) == "Create an Ondix file";
}

// Ends the script with `lastKey` and runs the create screen through it.
void RunCreateScreen(SnapshotConsole& f, const DriveMap& drives, const std::string& lastKey = "r") {
    // The last key has to make the screen return: "r" leaves it, and "c" does so when the file can
    // be written without a question. A key left over would mean that the screen returned too
    // early.
    f.terminal.Key(lastKey);
    CreateDataFile(f.con, drives);
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
}

TEST(CreateScreen, LayoutAndColours) {
    SnapshotConsole f;
    ScratchDrive c;
    // The mark comes before the first key, so it catches the screen as first drawn.
    f.terminal.Snapshot();
    RunCreateScreen(f, c.drives);
    const Console& con = f.Shot(0);
    EXPECT_EQ(Cols(con, 6, 19, 19) + Cols(con, 6, 58, 58), TL + TR);
    EXPECT_EQ(Cols(con, 8, 19, 19) + Cols(con, 8, 58, 58), DL + DR);
    EXPECT_EQ(Cols(con, 18, 19, 19) + Cols(con, 18, 58, 58), BL + BR);
    EXPECT_EQ(Fg(con, 6, 19), 11);
    EXPECT_TRUE(ShowsCreateScreen(con));
    EXPECT_EQ(Fg(con, 7, 28), 14);
    EXPECT_EQ(Cols(con, 9, 22, 47), "Change Path. Current path:");
    EXPECT_EQ(ShownNewPath(con), "C:\\ONDIX");
    EXPECT_EQ(Fg(con, 10, 22), 10);
    EXPECT_EQ(Cols(con, 12, 22, 47), "Change File. Current file:");
    EXPECT_EQ(ShownNewFileName(con), "JUKEBOX.DAT");
    EXPECT_EQ(Fg(con, 13, 22), 10);
    // In the two "Change" lines the hotkey is the second word's initial, seven columns in at 29;
    // in the two lines below it is the first letter, at 22.
    for (int row : {9, 12}) {
        EXPECT_EQ(Fg(con, row, 22), 7) << row;
        EXPECT_EQ(Fg(con, row, 29), 15) << row;
        EXPECT_EQ(Fg(con, row, 30), 7) << row;
    }
    EXPECT_EQ(Cols(con, 15, 22, 45), "Create an the empty file");
    EXPECT_EQ(Cols(con, 16, 22, 44), "Return to the main menu");
    for (int row : {15, 16}) {
        EXPECT_EQ(Fg(con, row, 22), 15) << row;
        EXPECT_EQ(Fg(con, row, 23), 7) << row;
    }
    EXPECT_EQ(Bg(con, 14, 40), 1);
    EXPECT_EQ(Bg(con, 1, 1), 0);
    EXPECT_EQ(Bg(con, 21, 30), 0);
}

TEST(CreateScreen, CreateAtOnceWritesTheNewFileAndReturns) {
    SnapshotConsole f;
    ScratchDrive c;
    // The directory is made in lower case, while the screen uses C:\ONDIX: names on the drive are
    // matched without regard to case, and the new file gets its name in capitals.
    c.Put("ondix/other.dat", "");
    RunCreateScreen(f, c.drives, "c");
    EXPECT_EQ(c.Read("ondix/JUKEBOX.DAT"), NewFileBytes);
    EXPECT_EQ(f.sound.errorTones, 0);
}

TEST(CreateScreen, ChosenPathAndNameAreUsed) {
    SnapshotConsole f;
    ScratchDrive c;
    c.Put("SONGS/keep.txt", "");
    f.terminal.Key("p");
    // The typed path is shown in capitals, and the menu keys work in either case.
    f.terminal.Type("c:\\songs" + Enter);
    f.terminal.Key("F");
    f.terminal.Type("longfilename.dat" + Enter);
    f.terminal.Snapshot();
    f.terminal.Key("f");
    // The blank is taken out of the name, which makes the base MYLIST.
    f.terminal.Type("my list" + Enter);
    f.terminal.Key("f");
    f.terminal.Type(".new" + Enter);  // the base carries over
    RunCreateScreen(f, c.drives, "C");
    EXPECT_EQ(ShownNewPath(f.Shot(0)), "C:\\SONGS");
    EXPECT_EQ(ShownNewFileName(f.Shot(0)), "LONGFILE.DAT");  // eight characters of base here
    EXPECT_EQ(c.Read("SONGS/MYLIST.NEW"), NewFileBytes);
}

TEST(CreateScreen, ReturnWritesNothing) {
    SnapshotConsole f;
    ScratchDrive c;
    c.Put("ONDIX/keep.txt", "");
    f.terminal.Key("f");
    f.terminal.Type("new.dat" + Enter);
    RunCreateScreen(f, c.drives, "R");
    EXPECT_FALSE(c.Has("ONDIX/NEW.DAT"));
    EXPECT_FALSE(c.Has("ONDIX/JUKEBOX.DAT"));
}

TEST(CreateScreen, AnExistingFileIsReplacedOnlyAfterYes) {
    struct Case {
        std::vector<std::string> answer;
        bool replaced;
        int tones;
    };
    // `tones` counts the keys that are no answer: "x" and Enter sound once each and leave the
    // question standing until "N".
    const Case cases[] = {
        {{"y"}, true, 0},
        {{"Y"}, true, 0},
        {{"n"}, false, 0},
        {{Esc}, false, 0},
        {{"x", Enter, "N"}, false, 2},  // other keys only sound
    };
    const std::string songs = "SONG1        One\r\nSONG2        Two\r\n";
    for (const Case& k : cases) {
        SnapshotConsole f;
        ScratchDrive c;
        c.Put("ONDIX/JUKEBOX.DAT", songs);
        f.terminal.Key("c");
        f.terminal.Snapshot();
        for (const std::string& key : k.answer) f.terminal.Key(key);
        // After a yes the screen writes the file and returns by itself. RunCreateScreen would
        // queue a closing "r" that nobody reads and then fail on the key left over, so
        // CreateDataFile is called directly. After a no the screen comes back and needs that "r".
        if (k.replaced) {
            CreateDataFile(f.con, c.drives);
            EXPECT_EQ(c.Read("ONDIX/JUKEBOX.DAT"), NewFileBytes);
        } else {
            f.terminal.Snapshot();
            RunCreateScreen(f, c.drives);
            EXPECT_EQ(c.Read("ONDIX/JUKEBOX.DAT"), songs);
            EXPECT_TRUE(ShowsCreateScreen(f.Shot(1)));  // drawn again
            EXPECT_EQ(Row(f.Shot(1), 21), BlankRow);
        }
        const Console& ask = f.Shot(0);
        EXPECT_EQ(Cols(ask, 21, 15, 44), "File exists. Replace it (Y/N)?");
        EXPECT_EQ(Fg(ask, 21, 15), 11);
        EXPECT_EQ(Bg(ask, 21, 15), 0);
        // The question has its own frame on rows 20 to 22, columns 13 to 67, below the menu.
        EXPECT_EQ(Fg(ask, 20, 13), 12);
        EXPECT_EQ(Cols(ask, 20, 13, 13) + Cols(ask, 22, 67, 67), TL + BR);
        EXPECT_EQ(f.sound.errorTones, k.tones);
    }
}

TEST(CreateScreen, AFailedWriteShowsItsMessageAndComesBack) {
    SnapshotConsole f;
    ScratchDrive c;
    f.terminal.Key("p");
    // A directory that does not exist is accepted when typed; the error comes when the file is
    // written.
    f.terminal.Type("c:\\nothere" + Enter);
    f.terminal.Key("c");
    f.terminal.Snapshot();
    // This key dismisses the message, so the first picture shows the message and the second the
    // screen after it.
    f.terminal.Key(" ");
    f.terminal.Snapshot();
    RunCreateScreen(f, c.drives);
    const Console& message = f.Shot(0);
    EXPECT_EQ(Trimmed(Cols(message, 21, 15, 66)), "Path not found");
    EXPECT_EQ(Fg(message, 21, 15), 15);
    EXPECT_EQ(Bg(message, 21, 15), 0);
    EXPECT_EQ(f.sound.errorTones, 1);

    const Console& back = f.Shot(1);
    EXPECT_TRUE(ShowsCreateScreen(back));
    EXPECT_EQ(ShownNewPath(back), "C:\\NOTHERE");  // the choice is kept
    EXPECT_EQ(Row(back, 21), BlankRow);
}

TEST(CreateScreen, OtherKeysOnlySound) {
    SnapshotConsole f;
    ScratchDrive c;
    f.terminal.Snapshot();
    // One plain key, one extended key and Esc make three tones; comparing all cells shows that
    // none of them changed the screen.
    f.terminal.Key("a");
    f.terminal.Extended(81);
    f.terminal.Key(Esc);
    f.terminal.Snapshot();
    RunCreateScreen(f, c.drives);
    EXPECT_EQ(f.sound.errorTones, 3);
    EXPECT_EQ(f.Shot(1).screen.cells, f.Shot(0).screen.cells);
}

}  // namespace
}  // namespace tw::test
