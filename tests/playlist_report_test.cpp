/*
 * Runs the playlist commands on files in a scratch directory and pins the exit status, the output
 * and the error text of each run. A case writes its bytes with Put, calls RunOn, which gives
 * RunPlaylistCommand two string streams, and compares the Outcome. The Check and Fix reports are
 * also held against ParseDataFile and FormatDataFile, so that a report and what a save really
 * writes cannot drift apart. In these cases status 2 means an unreadable file, and 1 a Check with
 * something to report or a Fix that would lose songs.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/playlist_report.h"
#include "datafile/data_file.h"
#include "support/scratch_drive.h"
#include "support/song_tables.h"

namespace tw::test {
namespace {

using namespace std::string_literals;

// Both streams are kept apart so a test can tell that a message went to the error stream and not
// into the output.
struct Outcome {
    int status;
    std::string out, err;
};

// An empty file name makes the command look for the default data file through the drives, which is
// the only use these tests make of that argument.
Outcome RunOn(PlaylistCommand command, const std::string& file, const DriveMap& drives = {}) {
    std::ostringstream out, err;
    const int status = RunPlaylistCommand(command, file, drives, out, err);
    return {status, out.str(), err.str()};
}

// One file per way a save changes a file, and clean ones: the report, and
// that the report is empty exactly when a save gives the same bytes.
TEST(PlaylistCheck, ReportsEveryChangeASaveWouldMake) {
    struct Case {
        std::string bytes;
        std::string report;  // "F:" before each line left out
    };
    const Case cases[] = {
        {"TINROBOT     Tin Robot Parade\r\n\r\n\"Red, Blue\"\r\n\"  lead\"\r\n", ""},
        {"", ""},
        {"UTF-8 \xC3\xA9 and \x01 stay\r\n", ""},
        {Lines(90), "89: more than 88 songs, nothing from this line on is kept\n"},
        {"A\r\nPIXELRN      Pixel, Rain\r\n", "2: comma splits the line into songs\n"},
        {"A\r\n\"ab\"\r\n", "2: quotes read as a quoted item\n"},
        {"\"Red, Blue\" cd\r\n", "1: quotes read as a quoted item\n"},
        {"\"open, ended\r\nrest\r\n",
         "1: quotes read as a quoted item\n3: no line end at the end of the file\n"},
        {"A   \r\n\"a,b\"  \r\n    \r\n",
         "1: trailing blanks dropped\n2: trailing blanks dropped\n"
         "3: trailing blanks dropped\n"},
        {"A\r\n  \tB\r\n  \"a,b\"\r\n", "2: leading blanks dropped\n3: leading blanks dropped\n"},
        // A song that begins with a quote is saved after one tab: just
        // that tab is kept, whatever else stood before the quote goes.
        {"A\r\n\t\"B\r\nC\r\n", ""},
        {"A\r\n \t\"B\r\n\t\t\"C\r\n", "2: leading blanks dropped\n3: leading blanks dropped\n"},
        {"\0\"B\r\n\0\t\"C\r\n"s, "1: NUL bytes dropped\n2: NUL bytes dropped\n"},
        {"A\r\n\n\"B\r\nC\r\n", "2: bare LF, not a line end\n"},
        {"A,\t\"B\r\n", "1: comma splits the line into songs\n"},
        {"A\rB\r\n", "1: bare CR, not a line end\n"},
        {"A\nB\r\nC\r\n", "1: bare LF, not a line end\n"},
        {"A\nB\n\"x\ny\"\n", "1: Linux (LF-only) line ends\n"},
        {"A\r\nB", "2: no line end at the end of the file\n"},
        {"A\0B\r\n"s, "1: NUL bytes dropped\n"},
        {"A\r\nB\r\n\x1a\r\nC\r\n", "3: Ctrl+Z ends the file, the rest is dropped\n"},
        {"A, B  \x1a",
         "1: comma splits the line into songs\n1: trailing blanks dropped\n"
         "1: no line end at the end of the file\n"
         "1: Ctrl+Z ends the file, the rest is dropped\n"},
        // A line joined from several is told once, at the line it starts on.
        {"A\n\nB\r\n\"x\0\r\n\0y\"z\r\n"s,
         "1: bare LF, not a line end\n"
         "4: NUL bytes dropped\n"
         "4: quotes read as a quoted item\n"},
    };
    ScratchDrive drive;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        drive.Put("F", c.bytes);
        const std::string file = (drive.dir / "F").string();
        std::string expected;
        for (size_t at = 0; at < c.report.size();) {
            const size_t end = c.report.find('\n', at) + 1;
            expected += file + ":" + c.report.substr(at, end - at);
            at = end;
        }
        const Outcome run = RunOn(PlaylistCommand::Check, file);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.status, c.report.empty() ? 0 : 1);
        EXPECT_EQ(run.err, "");

        // The same bytes are parsed again without the command, to compare the log itself with what
        // a save would write.
        SongTable t;
        ReadLog log;
        const LoadResult r = ParseDataFile(c.bytes, t, &log);
        ASSERT_TRUE(r.Ok());
        // A truncated load is left out because its table holds only the first 88 songs and cannot
        // give the whole file back.
        if (!r.Value().truncated) {
            // This holds in both directions: a change missing from the log fails, and so does a
            // logged change that leaves the bytes as they were.
            EXPECT_EQ(log.empty(), FormatDataFile(t) == c.bytes);
        }
    }
}

TEST(PlaylistCheck, AFileThatCannotBeReadGivesItsMessage) {
    ScratchDrive drive;
    // This also creates the ONDIX directory, which the third case below names as if it were a
    // file.
    drive.Put("ONDIX/JUKEBOX.DAT", "A\r\n");
    const std::string dir = drive.dir.string();
    struct Case {
        std::string file, message;
    };
    const Case cases[] = {
        {dir + "/MISSING.DAT", "File not found"},
        {dir + "/NOWHERE/JUKEBOX.DAT", "Path not found"},
        {dir + "/ONDIX", "Path/File access error"},
    };
    for (const Case& c : cases) {
        // The three commands must agree on status and message and leave the output empty, so a
        // script reading the output never gets part of a report.
        for (PlaylistCommand command :
             {PlaylistCommand::List, PlaylistCommand::Check, PlaylistCommand::Fix}) {
            const Outcome run = RunOn(command, c.file);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "tunewright: " + c.file + ": " + c.message + "\n");
        }
    }
    // Without a file: C:\ONDIX\JUKEBOX.DAT through the drives, named as found.
    const Outcome found = RunOn(PlaylistCommand::Check, "", drive.drives);
    EXPECT_EQ(found.status, 0);
    drive.Put("ONDIX/JUKEBOX.DAT", "A  \r\n");
    EXPECT_EQ(RunOn(PlaylistCommand::Check, "", drive.drives).out,
              dir + "/ONDIX/JUKEBOX.DAT:1: trailing blanks dropped\n");
    // With no drives mapped there is no host path to name, so the message falls back to the DOS
    // path.
    EXPECT_EQ(RunOn(PlaylistCommand::Check, "", DriveMap{}).err,
              "tunewright: C:\\ONDIX\\JUKEBOX.DAT: Path not found\n");
}

TEST(PlaylistList, SongsAsTheListSplitsThem) {
    ScratchDrive drive;
    drive.Put("F",
              "TINROBOT     Tin Robot Parade  \r\n"
              "\"CAF\x82     Caf\x82, \x01 and \x09 tab\"\r\n"
              "\r\n"
              "SHORT\r\n"
              "LONGTITL     A title longer than the list's twenty-five\r\n");
    const std::string file = (drive.dir / "F").string();
    const Outcome list = RunOn(PlaylistCommand::List, file);
    EXPECT_EQ(list.status, 0);
    // Fields are separated by tabs and the file's bytes come out as UTF-8: byte 82 hex as é, byte
    // 1 as ☺ and a tab inside a title as ○, so it cannot pass for a separator. An empty song keeps
    // its number and both tabs. The last title is cut to 25 characters, ending in "the l".
    EXPECT_EQ(list.out,
              "1\tTINROBOT\tTin Robot Parade\n"
              "2\tCAF\xC3\xA9\tCaf\xC3\xA9, \xE2\x98\xBA and \xE2\x97\x8B tab\n"
              "3\t\t\n"
              "4\tSHORT\t\n"
              "5\tLONGTITL\tA title longer than the l\n");
    const Outcome json = RunOn(PlaylistCommand::ListJson, file);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out.substr(0, 2), "[\n");
    // Unlike the two separate fields, "text" keeps the blanks between file name and title. The
    // comma at the end belongs to the match, as more songs follow.
    EXPECT_NE(
        json.out.find("  {\"number\": 2, \"file\": \"CAF\xC3\xA9\", \"title\": \"Caf\xC3\xA9, "
                      "\xE2\x98\xBA and \xE2\x97\x8B tab\", \"text\": \"CAF\xC3\xA9     "
                      "Caf\xC3\xA9, \xE2\x98\xBA and \xE2\x97\x8B tab\"},\n"),
        std::string::npos)
        << json.out;

    // Backslashes and quotes must be escaped for JSON. A single song also shows that the last
    // entry has no comma after it.
    drive.Put("F", "A\\B     say \"hi\"\r\n");
    EXPECT_EQ(RunOn(PlaylistCommand::ListJson, file).out,
              "[\n  {\"number\": 1, \"file\": \"A\\\\B\", \"title\": \"say \\\"hi\\\"\", "
              "\"text\": \"A\\\\B     say \\\"hi\\\"\"}\n]\n");
    drive.Put("F", "");
    EXPECT_EQ(RunOn(PlaylistCommand::ListJson, file).out, "[]\n");
    drive.Put("F", Lines(89));
    const Outcome many = RunOn(PlaylistCommand::List, file);
    // One song too many is only a warning when listing, so the status stays 0; Fix gives 1 for the
    // same number of lines.
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.err, "tunewright: " + file + ": only the first 88 songs were loaded\n");
}

TEST(PlaylistFix, WritesWhatASaveWritesAndNeverDropsASong) {
    ScratchDrive drive;
    const std::string file = (drive.dir / "F").string();
    const std::string dirty = "A  \r\nB, C\nD";
    drive.Put("F", dirty);
    SongTable t;
    ASSERT_TRUE(ParseDataFile(dirty, t).Ok());
    const Outcome fix = RunOn(PlaylistCommand::Fix, file);
    EXPECT_EQ(fix.status, 0);
    EXPECT_EQ(fix.out, file + ":1: trailing blanks dropped\n" + file +
                           ":2: comma splits the line into songs\n" + file +
                           ":2: bare LF, not a line end\n" + file +
                           ":3: no line end at the end of the file\n");
    // The expected bytes come from the table parsed before the fix, so Fix is held to the same
    // format as a save.
    EXPECT_EQ(drive.Read("F"), FormatDataFile(t));
    // A fixed file must be clean, so a second run has nothing to report.
    const Outcome again = RunOn(PlaylistCommand::Fix, file);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");

    // The two blanks at the end are something a save would not keep. Finding them still there
    // afterwards shows that Fix refused before writing anything, and the report names only the
    // line where songs would be lost.
    drive.Put("F", Lines(89) + "  ");
    const Outcome many = RunOn(PlaylistCommand::Fix, file);
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.out, file + ":89: more than 88 songs, nothing from this line on is kept\n");
    EXPECT_EQ(drive.Read("F"), Lines(89) + "  ");
}

}  // namespace
}  // namespace tw::test
