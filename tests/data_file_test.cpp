/*
 * Checks how playlist bytes become a SongTable and go back to bytes, first in memory and then
 * through files on a scratch drive. Parsing fills the slots from 1 and sets songCount; formatting
 * writes one line per song, quoted or led by a tab where the reader would otherwise change it. The
 * disk tests reach the same format through DOS paths and a DriveMap, and check which error each
 * failure gives. The SafeSave tests check that a save which fails leaves the old file whole, and
 * that one which succeeds keeps its permissions and links.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "datafile/data_file.h"
#include "datafile/item_reader.h"
#include "support/results.h"
#include "support/scratch_drive.h"
#include "support/song_tables.h"

namespace tw::test {
namespace {

// Slots count from 1, so slot 0 is skipped; songCount is a float and needs the cast before it can
// move an iterator.
std::vector<std::string> Songs(const SongTable& t) {
    return {t.slot.begin() + 1, t.slot.begin() + 1 + static_cast<int>(t.songCount)};
}

using namespace std::string_literals;

// Bytes of a file -> the songs it loads as -> the bytes a save writes; the
// saved bytes load back as the same songs.
TEST(DataFileFormat, LoadAndSaveFixtures) {
    // Where `savedLoadsTheSame` is false, the saved bytes must still parse, but the result is not
    // compared.
    struct Case {
        const char* what;
        std::string in;
        std::vector<std::string> songs;
        std::string saved;
        bool savedLoadsTheSame = true;
    };
    // A comma, a CR or the closing quote ends an item, and byte 26 ends the file. Line feeds
    // depend on the whole file: if a CR stands before the end mark, a lone LF is dropped, so
    // "A\nB\nC\r\n" is the one song ABC; without a CR each LF outside quotes ends a line. Blanks
    // before a quote still let it open a quoted item, but after a tab, a byte 0 or a dropped LF
    // the quote is ordinary text. A save relies on this when it puts a tab before a song that
    // begins with a quote.
    const Case cases[] = {
        {"song lines lose trailing blanks",
         "TINROBOT     Tin Robot Parade   \r\n"
         "GRAVEL       Gravel Road Shuffle\r\n"
         "MOSSWALK     Moss Walk March \r\n",
         {"TINROBOT     Tin Robot Parade", "GRAVEL       Gravel Road Shuffle",
          "MOSSWALK     Moss Walk March"},
         "TINROBOT     Tin Robot Parade\r\n"
         "GRAVEL       Gravel Road Shuffle\r\n"
         "MOSSWALK     Moss Walk March\r\n"},
        {"a comma splits a line",
         "PIXELRN      Pixel, Rain\r\n",
         {"PIXELRN      Pixel", "Rain"},
         "PIXELRN      Pixel\r\nRain\r\n"},
        {"quoted item keeps its comma and is saved quoted",
         "\"Red, Blue\"\r\nNEXT\r\n",
         {"Red, Blue", "NEXT"},
         "\"Red, Blue\"\r\nNEXT\r\n"},
        {"quoted item keeps CR LF inside",
         "\"one\r\ntwo\"\r\nNEXT\r\n",
         {"one\r\ntwo", "NEXT"},
         "\"one\r\ntwo\"\r\nNEXT\r\n"},
        {"unclosed quote runs to the end",
         "\"open, ended\r\nrest",
         {"open, ended\r\nrest"},
         "\"open, ended\r\nrest\"\r\n"},
        {"text after the closing quote is the next item",
         "\"ab\"  cd\r\n\"ef\" , gh\r\n",
         {"ab", "cd", "ef", "gh"},
         "ab\r\ncd\r\nef\r\ngh\r\n"},
        {"blanks inside quotes are kept",
         "  \"  lead\"\r\n\"trail  \"\r\n",
         {"  lead", "trail  "},
         "\"  lead\"\r\n\"trail  \"\r\n"},
        {"empty and all-blank lines are empty songs",
         "A\r\n\r\n    \r\nB\r\n",
         {"A", "", "", "B"},
         "A\r\n\r\n\r\nB\r\n"},
        {"last line without line end", "A\r\nB", {"A", "B"}, "A\r\nB\r\n"},
        {"a file of 0 bytes", "", {}, ""},
        {"byte 26 at the start",
         "\x1a"
         "A\r\n",
         {},
         ""},
        {"byte 26 in the middle ends the file",
         "A\r\nB\x1a"
         "C\r\nD\r\n",
         {"A", "B"},
         "A\r\nB\r\n"},
        {"byte 26 ends a quoted item too",
         "\"A\x1a"
         "B\"\r\n",
         {"A"},
         "A\r\n"},
        {"bytes 0 are dropped", "A\0B\r\n\"C\0D\"\r\n"s, {"AB", "CD"}, "AB\r\nCD\r\n"},
        {"a line ending with a comma gives an empty song",
         "A,\r\nB\r\n",
         {"A", "", "B"},
         "A\r\n\r\nB\r\n"},
        {"blanks after the last line end give one empty song", "A\r\n   ", {"A", ""}, "A\r\n\r\n"},
        {"blanks after a last comma likewise", "A,  ", {"A", ""}, "A\r\n\r\n"},
        {"a lone LF is dropped", "A\nB\r\n", {"AB"}, "AB\r\n"},
        {"a CR right after a LF is dropped too", "A\n\rB\r\n", {"AB"}, "AB\r\n"},
        {"a CR alone ends the item", "A\rB\r\n", {"A", "B"}, "A\r\nB\r\n"},
        {"without any CR each LF ends a line",
         "A\nB  \n\n   \nC",
         {"A", "B", "", "", "C"},
         "A\r\nB\r\n\r\n\r\nC\r\n"},
        {"without any CR a LF after a closing quote ends the line, one inside stays",
         "\"x\ny\"  \n\"a, b\"\nZ\n",
         {"x\ny", "a, b", "Z"},
         "\"x\ny\"\r\n\"a, b\"\r\nZ\r\n"},
        {"one CR after the LFs and they are dropped as ever", "A\nB\nC\r\n", {"ABC"}, "ABC\r\n"},
        {"a CR inside quotes counts too",
         "A\nB\n\"C\rD\"",
         {"AB\"C", "D\""},
         "AB\"C\r\nD\"\r\n",
         false},
        {"a CR after the end mark does not count", "A\nB\n\x1a\r\n", {"A", "B"}, "A\r\nB\r\n"},
        {"leading blanks and tabs go, a trailing tab stays", " \t X\t\r\n", {"X\t"}, "X\t\r\n"},
        {"a blank file-name field moves the title to the front",
         "             Title\r\n",
         {"Title"},
         "Title\r\n"},
        // A song beginning with a quote is saved after a tab, so that it is
        // not read back as a quoted item that swallows the next line.
        {"a tab then a quote is an unquoted item, saved as it stands",
         "A\r\n\t\"B\r\nC\r\n",
         {"A", "\"B", "C"},
         "A\r\n\t\"B\r\nC\r\n"},
        {"and so is one after a byte 0, a lone LF or blanks and tabs",
         "\0\"B\r\n\n\"C\"\r\n \t \"D, E\r\n"s,
         {"\"B", "\"C\"", "\"D", "E"},
         "\t\"B\r\n\t\"C\"\r\n\t\"D\r\nE\r\n"},
        {"the new file",
         "********     New File\r\n",
         {"********     New File"},
         "********     New File\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SongTable t;
        t.slot[1] = "left over";  // a table loaded before must not show through
        t.songCount = 40;
        LoadResult r = ParseDataFile(c.in, t);
        ASSERT_TRUE(r.Ok());
        EXPECT_FALSE(r.Value().truncated);
        EXPECT_EQ(Songs(t), c.songs);
        EXPECT_EQ(t, TableOf(c.songs)) << "every slot after songCount is empty";
        // Saving normalizes: lines end with CR LF, quotes that are not needed go, and the end mark
        // and what follows it are not written back.
        EXPECT_EQ(FormatDataFile(t), c.saved);
        SongTable again;
        ASSERT_TRUE(ParseDataFile(c.saved, again).Ok());
        if (c.savedLoadsTheSame) {
            EXPECT_EQ(again, t);
        }
    }
}

// Each song as a save writes it, and whether that line loads back as the
// song: exactly the songs the editor lets through.
TEST(DataFileFormat, SongsTheReaderWouldChangeAreWrittenSoThatTheyComeBack) {
    // `written` is the line without its CR LF, and `held` tells whether reading that line gives
    // the song back.
    struct Case {
        std::string song, written;
        bool held = true;
    };
    // Quotes are put around a song that holds a comma, a CR or a LF, begins with a blank or tab,
    // or ends with a blank. A tab at the end needs none, because the reader keeps it. Quotes can't
    // be used when the song itself holds one, as the reader would end the item there. So say "hi",
    // then is written as it stands and loads as two songs: say "hi" and then.
    const Case cases[] = {
        {"Red, Blue", "\"Red, Blue\""},
        {" lead", "\" lead\""},
        {"\tTab", "\"\tTab\""},
        {"trail ", "\"trail \""},
        {"a\nb", "\"a\nb\""},
        {"a\rb", "\"a\rb\""},
        {"   ", "\"   \""},
        {"TINROBOT     Tin Robot", "TINROBOT     Tin Robot"},
        {"trail\t", "trail\t"},
        {"", ""},
        {"*NUL*", "*NUL*"},
        {"say \"hi\" then", "say \"hi\" then"},  // holds a quote: as it stands
        {"\"quoted", "\t\"quoted"},              // begins with one: after a tab
        {"\"Q\"\t", "\t\"Q\"\t"},
        {"\"", "\t\""},
        // A quote and what only quotes could keep: no line holds these.
        {"say \"hi\", then", "say \"hi\", then", false},
        {"\"a\nb", "\t\"a\nb", false},
        {"a\"\rb", "a\"\rb", false},
        {" lead\"", " lead\"", false},
        {"\tTab\"", "\tTab\"", false},
        {"\"trail ", "\t\"trail ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        const SongTable t = TableOf({c.song});
        EXPECT_EQ(FormatDataFile(t), c.written + "\r\n");
        // FileCanHoldSong has to agree with what the round trip below really does, or the editor
        // would accept songs that a save changes.
        EXPECT_EQ(FileCanHoldSong(c.song), c.held);
        SongTable again;
        // The log collects what the reader changed or dropped, so it must be empty for exactly the
        // songs that come back.
        ReadLog log;
        ASSERT_TRUE(ParseDataFile(FormatDataFile(t), again, &log).Ok());
        EXPECT_EQ(again == t, c.held);
        EXPECT_EQ(log.empty(), c.held) << "a save of the reloaded song writes other bytes";
    }
}

TEST(DataFileFormat, MoreThan88ItemsLoadsTheFirst88) {
    SongTable t;
    // A table takes 88 songs. Exactly 88 is not a truncated load; with 90 the first 88 stay and
    // slot 89 is left empty.
    EXPECT_FALSE(ParseDataFile(Lines(88), t).Value().truncated);
    EXPECT_EQ(t.songCount, 88);
    EXPECT_TRUE(ParseDataFile(Lines(90), t).Value().truncated);
    EXPECT_EQ(t.songCount, 88);
    EXPECT_EQ(t.slot[88], "SONG88");
    EXPECT_EQ(t.slot[89], "");
    // What was cut off is gone from the table, so saving it now would write 88 lines.
    EXPECT_EQ(FormatDataFile(t), Lines(88));
}

TEST(DataFileFormat, ReadingStopsAfterThe88thItemOfAHugeFile) {
    ScratchDrive drive;
    // These lines end with CR LF, so the first chunk already settles how line feeds are treated
    // and the reader has no need to look further.
    drive.Put("BIG.DAT", Lines(200000));  // about 2 MB
    int fd = open((drive.dir / "BIG.DAT").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ByteSource in(fd);
    SongTable t;
    LoadResult r = ReadSongTable(in, t);
    ASSERT_TRUE(r.Ok());
    EXPECT_TRUE(r.Value().truncated);
    EXPECT_EQ(t.songCount, 88);
    // Seeking by 0 from the current position moves nothing and returns how far the file has been
    // read, so the descriptor must stay open until here.
    EXPECT_LE(lseek(fd, 0, SEEK_CUR), 64 * 1024) << "read no further than one chunk";
    close(fd);
}

// Whether line feeds end lines depends on a carriage return anywhere in the
// file, also far beyond the first chunk read and the 88th song.
TEST(DataFileFormat, ACarriageReturnBeyondTheFirstChunkStillCounts) {
    // The lines come to 88894 bytes, more than the 65536 that the next check asks for, so a CR at
    // the very end lies outside the first chunk.
    std::string lines;
    for (int i = 1; i <= 10000; ++i) lines += "SONG" + std::to_string(i) + "\n";
    ASSERT_GT(lines.size(), 64u * 1024);
    for (const bool withReturn : {false, true}) {
        SCOPED_TRACE(withReturn ? "a CR at the end" : "no CR");
        ScratchDrive drive;
        drive.Put("BIG.DAT", lines + (withReturn ? "\r" : ""));
        int fd = open((drive.dir / "BIG.DAT").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ByteSource in(fd);
        SongTable t;
        LoadResult r = ReadSongTable(in, t);
        // Closed before the assertion, which leaves the test at once when it fails.
        close(fd);
        ASSERT_TRUE(r.Ok());
        // Without a CR each LF ends a song, so the table fills at 88 and the rest is cut off. With
        // one CR at the end all the line feeds are dropped and the 10000 lines run together into a
        // single song, which begins "SONG1SONG2" and leaves nothing to cut.
        EXPECT_EQ(r.Value().truncated, !withReturn);
        EXPECT_EQ(t.songCount, withReturn ? 1 : 88);
        EXPECT_EQ(t.slot[88], withReturn ? "" : "SONG88");
        if (withReturn) {
            EXPECT_EQ(t.slot[1].substr(0, 10), "SONG1SONG2");
        }
    }
}

TEST(DataFileOnDisk, LoadSaveAndCreate) {
    ScratchDrive drive;
    drive.Put("ONDIX/JUKEBOX.DAT", Lines(40));
    SongTable t;
    LoadResult r = LoadSongTable(t, drive.drives, "C:\\ONDIX", "JUKEBOX.DAT");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(t.songCount, 40);
    // The result also names the file on the host that the DOS path led to.
    EXPECT_EQ(r.Value().hostPath, (drive.dir / "ONDIX/JUKEBOX.DAT").string());

    // Saving two songs over the 40 leaves nothing of the old tail.
    EXPECT_TRUE(
        SaveSongTable(TableOf({"A", "B, C"}), drive.drives, "C:\\ONDIX", "JUKEBOX.DAT").Ok());
    EXPECT_EQ(drive.Read("ONDIX/JUKEBOX.DAT"), "A\r\n\"B, C\"\r\n");
    EXPECT_TRUE(LoadSongTable(t, drive.drives, "C:\\ONDIX", "JUKEBOX.DAT").Ok());
    EXPECT_EQ(t, TableOf({"A", "B, C"}));

    EXPECT_TRUE(WriteNewDataFile(drive.drives, "C:\\ONDIX", "NEW.DAT").Ok());
    EXPECT_EQ(drive.Read("ONDIX/NEW.DAT"), "********     New File\r\n");
    // Eight stars, five blanks, the eight characters of "New File" and CR LF make 23.
    EXPECT_EQ(drive.Read("ONDIX/NEW.DAT").size(), 23u);
    EXPECT_TRUE(DataFileExists(drive.drives, "C:\\ONDIX", "NEW.DAT"));
    EXPECT_FALSE(DataFileExists(drive.drives, "C:\\ONDIX", "OTHER.DAT"));
    EXPECT_TRUE(LoadSongTable(t, drive.drives, "C:\\ONDIX", "NEW.DAT").Ok());
    EXPECT_EQ(t, TableOf({"********     New File"}));

    // A save with no songs gives a file of 0 bytes.
    EXPECT_TRUE(SaveSongTable(SongTable{}, drive.drives, "C:\\ONDIX", "NEW.DAT").Ok());
    EXPECT_EQ(drive.Read("ONDIX/NEW.DAT"), "");
}

TEST(DataFileOnDisk, TheDemoPlaylistIsInTheSongLineLayout) {
    DriveMap drives;
    // TW_SOURCE_DIR has to be a string literal, since it is joined to the path by standing next to
    // it.
    drives.hostDir['C' - 'A'] = TW_SOURCE_DIR "/examples/drive-c";
    SongTable t;
    LoadResult r = LoadSongTable(t, drives, "C:\\ONDIX", "JUKEBOX.DAT");
    ASSERT_TRUE(r.Ok());
    EXPECT_GE(t.songCount, 15);
    for (int i = 1; static_cast<float>(i) <= t.songCount; ++i) {
        const std::string& line = t.slot[i];
        SCOPED_TRACE(line);
        // The checks below read up to index 13, so a shorter line has to stop the test here.
        ASSERT_GT(line.size(), 13u);
        // The first eight characters are the file-name field, in capitals, digits or blanks; five
        // blanks follow, and the title begins at index 13, as in "TINROBOT     Tin Robot".
        EXPECT_EQ(line.substr(0, 8).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "),
                  std::string::npos);
        EXPECT_EQ(line.substr(8, 5), "     ");
        EXPECT_NE(line[13], ' ');
    }
    // Read as raw bytes rather than through the parser, so that line ends and quoting are compared
    // too.
    std::ifstream in(drives.hostDir['C' - 'A'] + "/ONDIX/JUKEBOX.DAT", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(FormatDataFile(t), bytes) << "a save gives the file back unchanged";
}

TEST(DataFileOnDisk, FailuresGiveTheirErrorAndKeepTheTable) {
    ScratchDrive drive;
    drive.Put("ONDIX/JUKEBOX.DAT", "X\r\n");
    // A directory with a data file's name, to be opened and saved as if it were one.
    std::filesystem::create_directory(drive.dir / "ONDIX/SUB.DAT");
    const SongTable before = TableOf({"kept"});
    struct Case {
        const char *path, *name;
        ErrorNumber error;
    };
    // The error tells which part failed: FileNotFound when the directory is there but the file is
    // not, PathNotFound when the directory or the drive is missing, and PathFileAccessError when
    // the name exists but is no file.
    const Case loads[] = {
        {"C:\\ONDIX", "MISSING.DAT", ErrorNumber::FileNotFound},
        {"C:\\NOWHERE", "JUKEBOX.DAT", ErrorNumber::PathNotFound},
        {"C:\\ONDIX\\JUKEBOX.DAT", "X.DAT",
         ErrorNumber::PathNotFound},                                 // a file used as a directory
        {"C:\\ONDIX", "SUB.DAT", ErrorNumber::PathFileAccessError},  // a directory used as a file
        {"D:\\ONDIX", "JUKEBOX.DAT", ErrorNumber::PathNotFound},     // drive D: is not mapped
    };
    for (const Case& c : loads) {
        SCOPED_TRACE(std::string(c.path) + "\\" + c.name);
        // Each load starts from a filled table, so a loader that cleared it before opening the
        // file would be caught.
        SongTable t = before;
        EXPECT_EQ(ErrorOf(LoadSongTable(t, drive.drives, c.path, c.name)), c.error);
        EXPECT_EQ(t, before);
    }
    const Case saves[] = {
        {"C:\\NOWHERE", "JUKEBOX.DAT", ErrorNumber::PathNotFound},
        {"C:\\ONDIX", "SUB.DAT", ErrorNumber::PathFileAccessError},
        {"D:\\ONDIX", "JUKEBOX.DAT", ErrorNumber::PathNotFound},
    };
    for (const Case& c : saves) {
        SCOPED_TRACE(std::string(c.path) + "\\" + c.name);
        // A missing file is no failure when saving, so these cases leave FileNotFound out. Saving
        // a table and writing the new file must give the same errors.
        EXPECT_EQ(ErrorOf(SaveSongTable(before, drive.drives, c.path, c.name)), c.error);
        EXPECT_EQ(ErrorOf(WriteNewDataFile(drive.drives, c.path, c.name)), c.error);
    }
    // A failed save must not create the missing directory.
    EXPECT_FALSE(drive.Has("NOWHERE"));
    // Create asks before replacing a file only: a directory has no content to lose.
    EXPECT_FALSE(DataFileExists(drive.drives, "C:\\ONDIX", "SUB.DAT"));
}

// What the directory holds besides the given names (a temporary file left
// behind would show here).
std::vector<std::string> OtherEntries(const std::filesystem::path& dir,
                                      const std::vector<std::string>& known) {
    std::vector<std::string> other;
    // The iterator leaves out "." and ".." but does list hidden files, so a temporary file whose
    // name begins with a dot is found too.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) other.push_back(name);
    }
    return other;
}

// Runs in a child process: a file-size limit makes the write fail the way a
// full disk does, for root as well, and nothing else feels it.
[[noreturn]] void SaveAndCreateUnderASizeLimit(const DriveMap& drives) {
    // Going over the limit sends SIGXFSZ, which would kill the process; once it is ignored, the
    // write returns an error that the save can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // Read first so that the hard limit stays as it is and just the soft one is lowered.
    getrlimit(RLIMIT_FSIZE, &limit);
    // Eight bytes are less than either write needs: the song line takes 25 with its CR LF and the
    // new file 23.
    limit.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &limit);
    const auto save =
        SaveSongTable(TableOf({"a long enough song line"}), drives, "C:\\ONDIX", "JUKEBOX.DAT");
    const auto create = WriteNewDataFile(drives, "C:\\ONDIX", "JUKEBOX.DAT");
    const bool full =
        ErrorOf(save) == ErrorNumber::DiskFull && ErrorOf(create) == ErrorNumber::DiskFull;
    // The exit status is the child's whole answer to the parent. _exit skips the exit handlers and
    // buffers that the child has copied from the parent.
    _exit(full ? 0 : 1);
}

TEST(SafeSave, AFailingWriteLeavesTheOldBytes) {
    ScratchDrive drive;
    const std::string old = Lines(3);
    drive.Put("ONDIX/JUKEBOX.DAT", old);
    // The death test runs the call in a child process, so the lowered limit and the ignored signal
    // end with it.
    EXPECT_EXIT(SaveAndCreateUnderASizeLimit(drive.drives), testing::ExitedWithCode(0), "");
    // The old bytes must survive both failed writes, and the next check shows that no partly
    // written file stays beside them.
    EXPECT_EQ(drive.Read("ONDIX/JUKEBOX.DAT"), old);
    EXPECT_EQ(OtherEntries(drive.dir / "ONDIX", {"JUKEBOX.DAT"}), std::vector<std::string>{});
}

TEST(SafeSave, TheTargetKeepsItsPermissionBits) {
    ScratchDrive drive;
    drive.Put("ONDIX/JUKEBOX.DAT", "old\r\n");
    const auto file = drive.dir / "ONDIX/JUKEBOX.DAT";
    // Set with chmod because the mode of a newly made file depends on the umask. A save that put a
    // new file in place without copying the mode would lose these bits.
    chmod(file.c_str(), 0640);
    EXPECT_TRUE(SaveSongTable(TableOf({"new"}), drive.drives, "C:\\ONDIX", "JUKEBOX.DAT").Ok());
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // st_mode holds the file type as well; the mask keeps the permission bits and the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(drive.Read("ONDIX/JUKEBOX.DAT"), "new\r\n");
    EXPECT_EQ(OtherEntries(drive.dir / "ONDIX", {"JUKEBOX.DAT"}), std::vector<std::string>{});
}

TEST(SafeSave, AReadOnlyTargetIsRefusedAlsoForRoot) {
    ScratchDrive drive;
    drive.Put("ONDIX/JUKEBOX.DAT", "old\r\n");
    // No one has the write bit now. The system lets root write regardless, so the refusal has to
    // come from looking at the bits and not from a failed open.
    chmod((drive.dir / "ONDIX/JUKEBOX.DAT").c_str(), 0444);
    EXPECT_EQ(ErrorOf(SaveSongTable(TableOf({"new"}), drive.drives, "C:\\ONDIX", "JUKEBOX.DAT")),
              ErrorNumber::PathFileAccessError);
    EXPECT_EQ(ErrorOf(WriteNewDataFile(drive.drives, "C:\\ONDIX", "JUKEBOX.DAT")),
              ErrorNumber::PathFileAccessError);
    EXPECT_EQ(drive.Read("ONDIX/JUKEBOX.DAT"), "old\r\n");
    EXPECT_EQ(OtherEntries(drive.dir / "ONDIX", {"JUKEBOX.DAT"}), std::vector<std::string>{});
}

TEST(SafeSave, ASymbolicLinkStaysAndItsFileIsReplaced) {
    ScratchDrive drive;
    drive.Put("LISTS/REAL.DAT", "old\r\n");
    std::filesystem::create_directory(drive.dir / "ONDIX");
    const auto link = drive.dir / "ONDIX/JUKEBOX.DAT";
    // A relative target is resolved from the link's own directory, ONDIX, so the save has to
    // follow it from there and not from the current directory.
    std::filesystem::create_symlink("../LISTS/REAL.DAT", link);
    // Links may be made to a name that does not exist yet, which gives the dangling case.
    std::filesystem::create_symlink("../LISTS/LATER.DAT", drive.dir / "ONDIX/DANGLING.DAT");

    EXPECT_TRUE(SaveSongTable(TableOf({"new"}), drive.drives, "C:\\ONDIX", "JUKEBOX.DAT").Ok());
    // is_symlink looks at the link itself. Had the save put its new file at the link's path, a
    // plain file would stand here and REAL.DAT would keep the old bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(drive.Read("LISTS/REAL.DAT"), "new\r\n");
    // A link to a file not there yet makes that file.
    EXPECT_TRUE(WriteNewDataFile(drive.drives, "C:\\ONDIX", "DANGLING.DAT").Ok());
    EXPECT_TRUE(std::filesystem::is_symlink(drive.dir / "ONDIX/DANGLING.DAT"));
    EXPECT_EQ(drive.Read("LISTS/LATER.DAT"), "********     New File\r\n");
    // The real files are in LISTS, so that directory is searched for leftovers.
    EXPECT_EQ(OtherEntries(drive.dir / "LISTS", {"REAL.DAT", "LATER.DAT"}),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace tw::test
