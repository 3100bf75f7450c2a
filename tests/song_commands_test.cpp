// The parts of --sort, --new-from and --missing apart from the files: the
// sort key, the DOS names of song files and the lines a new file holds,
// the name a song's file is looked for under, and the line each song
// begins on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/missing_songs.h"
#include "app/new_from_directory.h"
#include "app/playlist_sort.h"
#include "datafile/data_file.h"
#include "support/scratch_drive.h"
#include "support/song_tables.h"

namespace tw::test {
namespace {

using namespace std::string_literals;

// SortKey takes the first 8 characters as the file name and what follows as the title, trims the
// blanks around the part and turns a to z into capitals.
TEST(PlaylistSort, KeysAreWhatTheListShows) {
    struct Case {
        std::string song, byFileName, byTitle;
    };
    // In "ro bot   tin robot  " the first 8 characters are "ro bot" and two blanks, giving RO BOT,
    // and the rest gives TIN ROBOT. The song with the 82 hex bytes is exactly 8 characters long,
    // so all of it is file name and its title key is empty.
    const Case cases[] = {
        {"ROBOT        Tin Robot", "ROBOT", "TIN ROBOT"},
        {"ro bot   tin robot  ", "RO BOT", "TIN ROBOT"},
        // Only the first 30 characters after the field are the title.
        {"A       " + std::string(35, 'b'), "A", std::string(30, 'B')},
        {"LONG", "LONG", ""},
        {"", "", ""},
        {"caf\x82 \x82t\x82", "CAF\x82 \x82T\x82", ""},  // bytes 128-255 stay as they are
        // The list's blank reduction takes the "x" with the first blank.
        {"ABCDEFGH x  y", "ABCDEFGH", "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        EXPECT_EQ(SortKey(c.song, SortField::FileName), c.byFileName);
        EXPECT_EQ(SortKey(c.song, SortField::Title), c.byTitle);
    }
}

// The order depends on folding to capitals and on comparing bytes as unsigned. "[" and "_" come
// after Z but before a, so folding to small letters would move them in front of the letters; a
// signed comparison would put byte 82 hex before everything else.
TEST(PlaylistSort, OrdersByByteValueWithLettersFoldedAndKeepsTies) {
    const SongTable table = TableOf({
        "zulu         Beta",
        "_UNDER       alpha",
        "Alpha        Gamma",
        "\x82T\x82        beta",
        "ALPHA        alpha",
        "",
        "[BRACK       Delta",
    });
    // "Alpha" and "ALPHA" have the same key, so they stay in the order of the table. The empty
    // song has an empty key and comes first.
    EXPECT_EQ(SongsOf(SortedTable(table, SortField::FileName)), (std::vector<std::string>{
                                                                    "",
                                                                    "Alpha        Gamma",
                                                                    "ALPHA        alpha",
                                                                    "zulu         Beta",
                                                                    "[BRACK       Delta",
                                                                    "_UNDER       alpha",
                                                                    "\x82T\x82        beta",
                                                                }));
    // Here the ties are alpha with alpha and Beta with beta, and again the song that stood first
    // in the table stays first.
    EXPECT_EQ(SongsOf(SortedTable(table, SortField::Title)), (std::vector<std::string>{
                                                                 "",
                                                                 "_UNDER       alpha",
                                                                 "ALPHA        alpha",
                                                                 "zulu         Beta",
                                                                 "\x82T\x82        beta",
                                                                 "[BRACK       Delta",
                                                                 "Alpha        Gamma",
                                                             }));
    // The slots after the songs stay empty.
    EXPECT_EQ(SortedTable(table, SortField::Title).slot[8], "");
}

// The two functions answer different questions: HasSongExtension whether the name ends in .SNG in
// any case, DosSongBase whether the part before it fits a DOS name, returned in capitals and in
// the file's own bytes.
TEST(NewFromDirectory, SongFileNamesDosCanHold) {
    struct Case {
        std::string hostName;
        bool songFile;
        std::optional<std::string> base;
    };
    // Rows with true and no base are song files that DOS could not name. They must stay distinct
    // from files that are no songs at all, since SongsOfFiles lists the first kind and passes over
    // the second.
    const Case cases[] = {
        {"TINROBOT.SNG", true, "TINROBOT"},
        {"intro.sng", true, "INTRO"},
        {"Mix.Sng", true, "MIX"},
        {"A.SNG", true, "A"},
        {"caf\xC3\xA9.sng", true, "CAF\x82"},  // é is byte 130
        {"$#!&'()-.SNG", true, "$#!&'()-"},    // punctuation DOS allows
        {"@^_`{}~1.sng", true, "@^_`{}~1"},
        {"NINECHARS.SNG", true, std::nullopt},  // longer than 8
        {".SNG", true, std::nullopt},           // no base
        {"TWO.DOT.SNG", true, std::nullopt},
        {"TWO WORD.SNG", true, std::nullopt},
        {"A+B.SNG", true, std::nullopt},
        {"A[1].SNG", true, std::nullopt},
        {"\xE2\x82\xAC.SNG", true, std::nullopt},  // € has no byte
        {"\xE2\x98\xBA.SNG", true, std::nullopt},  // ☺ stands for control byte 1
        {"\xFF.SNG", true, std::nullopt},          // not UTF-8
        {"SONG.MID", false, std::nullopt},
        {"SONG.SNGX", false, std::nullopt},
        {"SNG", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostName);
        EXPECT_EQ(HasSongExtension(c.hostName), c.songFile);
        EXPECT_EQ(DosSongBase(c.hostName), c.base);
    }
}

TEST(NewFromDirectory, LinesInTheSongLayoutInNameOrder) {
    // The base is padded to 13 characters and then repeated as the title: INTRO gets 8 blanks,
    // TINROBOT gets 5.
    EXPECT_EQ(NewSongLine("INTRO"), "INTRO        INTRO");
    EXPECT_EQ(NewSongLine("TINROBOT"), "TINROBOT     TINROBOT");

    // A.SNG and a.sng give the same base and both are kept. README.TXT appears in neither list,
    // being no song file, while "long name.sng" is reported under its host name.
    const SongsFromFiles songs =
        SongsOfFiles({"b.sng", "A.SNG", "README.TXT", "long name.sng", "_X.SNG", "a.sng"});
    EXPECT_EQ(SongsOf(songs.table), (std::vector<std::string>{
                                        "A            A",
                                        "A            A",
                                        "B            B",
                                        "_X           _X",
                                    }));
    EXPECT_EQ(songs.notDosNames, std::vector<std::string>{"long name.sng"});
    EXPECT_TRUE(songs.leftOut.empty());

    std::vector<std::string> many;
    // The names go in backwards, from S190 down to S101, so the test fails if the list is cut to
    // 88 before it is sorted: S101 and S102 would then be the ones left out.
    for (int i = 90; i >= 1; --i) many.push_back("S" + std::to_string(100 + i) + ".SNG");
    const SongsFromFiles full = SongsOfFiles(many);
    EXPECT_EQ(full.table.songCount, 88);
    EXPECT_EQ(full.table.slot[1], "S101         S101");
    EXPECT_EQ(full.table.slot[88], "S188         S188");
    EXPECT_EQ(full.leftOut, (std::vector<std::string>{"S189.SNG", "S190.SNG"}));
}

TEST(MissingSongs, TheNameASongsFileIsLookedForUnder) {
    // The name is taken from the first 8 characters, trimmed but with its case kept, and .SNG is
    // added unless the part after the last backslash already has a dot. Entries that name no file
    // give nullopt: an empty field, "*NUL*" and the NewFileLine text.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"ROBOT        Tin Robot", "ROBOT.SNG"},
        {"  robot  ", "robot.SNG"},
        {"TUNE.MID     x", "TUNE.MID"},
        {"C:\\A.B\\X  title", "C:\\A.B\\X.SNG"},  // the dot is in a directory
        {"D:SONG       x", "D:SONG.SNG"},
        {"\\S\\TUNE    x", "\\S\\TUNE.SNG"},
        {"", std::nullopt},
        {"        title only", std::nullopt},
        {"*NUL*        x", std::nullopt},
        {NewFileLine, std::nullopt},
    };
    for (const auto& [song, sought] : cases) {
        SCOPED_TRACE(song);
        EXPECT_EQ(SongFileSought(song), sought);
    }
}

TEST(MissingSongs, LooksInTheDirectoryAndThroughTheDrives) {
    ScratchDrive drive;
    // The files are empty because being there is enough to count as found.
    drive.Put("ONDIX/TINROBOT.SNG", "");
    drive.Put("ONDIX/intro.sng", "");
    drive.Put("ONDIX/TUNE.MID", "");
    drive.Put("ONDIX/SUB/DEEP.SNG", "");
    drive.Put("S/FAR.SNG", "");
    // A directory whose name matches must not count as the song's file, so DIR is still reported.
    std::filesystem::create_directories(drive.dir / "ONDIX" / "DIR.SNG");
    const std::string file =
        "TINROBOT     found\r\n"
        "INTRO        found in another case\r\n"
        "TUNE.MID     found as it stands\r\n"
        "\"OUTRO,     split\"\r\n"  // line 4, one song
        "GONE         missing\r\n"
        "DIR          a directory is no song\r\n"
        "SUB\\DEEP     found below the directory\r\n"
        "\\S\\FAR     found from the root of C:\r\n"
        "C:\\NO\\X     missing\r\n"
        "*NUL*, ********\r\n";
    SongTable table;
    const LoadResult loaded = ParseDataFile(file, table);
    ASSERT_TRUE(loaded.Ok());
    // Ten lines make 11 songs because of that last line, so song numbers and line numbers differ
    // from there on.
    EXPECT_EQ(table.songCount, 11);
    // The "F" is only the label given below, and the numbers are lines of the file, taken from
    // songLine.
    const std::string want =
        "F:4: OUTRO,.SNG not found\n"
        "F:5: GONE.SNG not found\n"
        "F:6: DIR.SNG not found\n"
        "F:9: C:\\NO\\X.SNG not found\n";
    // The directory is given first as a DOS path that goes through the drives and then as a host
    // path; both must find the same files.
    EXPECT_EQ(MissingSongsReport(table, loaded.Value().songLine, "F", drive.drives, "C:\\ONDIX"),
              want);
    EXPECT_EQ(MissingSongsReport(table, loaded.Value().songLine, "F", drive.drives,
                                 (drive.dir / "ONDIX").string()),
              want);
}

TEST(DataFileFormat, EachSongKeepsTheLineItBeginsOn) {
    SongTable table;
    const LoadResult loaded =
        ParseDataFile("A\r\nB, C\r\n\r\n\"D\r\nE\"\r\nF\nG\r\n  H\r\n"s, table);
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(SongsOf(table), (std::vector<std::string>{"A", "B", "C", "", "D\r\nE", "FG", "H"}));
    // songLine is indexed by song number from 1, so entry 0 is skipped and the seven songs are
    // entries 1 to 7.
    const std::vector<long long> lines(loaded.Value().songLine.begin() + 1,
                                       loaded.Value().songLine.begin() + 8);
    EXPECT_EQ(lines, (std::vector<long long>{1, 2, 2, 3, 4, 6, 8}));
}

}  // namespace
}  // namespace tw::test
