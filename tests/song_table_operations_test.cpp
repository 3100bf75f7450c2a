/*
 * Checks the rules under the song list's commands by calling them directly, without playing any
 * keys. Typed numbers go through the Pick functions, which give a line or nothing; the table
 * functions then change a SongTable in place, and the TopLine functions say where the page goes
 * afterwards. The remaining tests cover the text of a stored line and its list row, the paging
 * keys, and how much of the screen to redraw after an operation. Most tests run a table of cases,
 * each on a fresh table or console so that no case depends on the one before.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/list_redraw.h"
#include "editor/song_table_operations.h"
#include "support/song_tables.h"

namespace tw::test {
namespace {

// Songs "S1".."Sn".
SongTable Numbered(int n) {
    // Each text names the line it started on, so a song that is lost, doubled or out of place
    // shows by its name.
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("S" + std::to_string(i));
    return TableOf(lines);
}

// Every slot past the count is empty, slot 89 included.
void ExpectTailEmpty(const SongTable& t) {
    // Removing a line moves the later ones up, and an old copy left in the last slot would not
    // show in the songs up to the count. Slot 89 matters too, because a full table uses it as its
    // empty line after the last.
    for (int i = static_cast<int>(t.songCount) + 1; i <= MaxSongs + 1; ++i)
        EXPECT_EQ(t.slot[i], "") << "slot " << i;
}

// Kept const and copied by each test, as the table functions change what they are given.
const SongTable Abcde = TableOf({"A", "B", "C", "D", "E"});

TEST(DeleteSong, RemovesTheLineAndPutsThePageAboveIt) {
    struct Case {
        int songs, line;
        float top;
    };
    // The page's top is the deleted line less 12, but at least 1: 20 gives 8, 30 gives 18, and 12
    // would give 0 and becomes 1. The number of songs plays no part in it.
    for (const Case c : {Case{30, 20, 8}, Case{30, 5, 1}, Case{30, 30, 18}, Case{1, 1, 1},
                         Case{88, 1, 1}, Case{12, 12, 1}}) {
        SongTable t = Numbered(c.songs);
        RemoveLine(t, c.line);
        std::vector<std::string> expected = SongsOf(Numbered(c.songs));
        expected.erase(expected.begin() + c.line - 1);
        EXPECT_EQ(SongsOf(t), expected) << c.songs << "/" << c.line;
        ExpectTailEmpty(t);
        EXPECT_EQ(TopLineAfterDelete(c.line), c.top) << c.line;
    }
}

TEST(SongNumber, EditAndDeleteTakeTheRoundedLineWithinTheSongs) {
    Console con;
    struct Case {
        float n = 0, songs = 0;
        std::optional<int> line;
    };
    // Halves go to the even line, so 2.5 gives 2 and 3.5 gives 4. The upper bound holds for the
    // rounded line: of 20 songs, 20.4 is still song 20. A value like 1e30 does not fit an int, so
    // it has to be refused before the conversion.
    const Case cases[] = {
        {20, 30, 20},
        {30, 30, 30},
        {31, 30, std::nullopt},
        {89, 30, std::nullopt},
        {-1, 30, std::nullopt},
        {0.5f, 30, std::nullopt},
        {2.5f, 30, 2},
        {3.5f, 30, 4},
        {20.4f, 20, 20},
        {20.6f, 20, std::nullopt},  // rounds to the empty line after the last song
        {88, 88, 88},
        {89, 88, std::nullopt},
        {1, 0, std::nullopt},
        {1e30f, 30, std::nullopt},  // refused before it is rounded
    };
    for (const Case& c : cases) EXPECT_EQ(PickSongLine(con, c.n, c.songs), c.line) << c.n;
}

TEST(AddSong, LineNumbersUpToOnePastTheLastWhileThereIsRoom) {
    Console con;
    struct Case {
        float n = 0, songs = 0;
        std::optional<int> line;
    };
    const Case cases[] = {
        {1, 0, 1},
        {2, 0, std::nullopt},
        {31, 30, 31},
        {32, 30, std::nullopt},
        {1, 30, 1},
        {88, 87, 88},
        {1, 88, std::nullopt},
        {-2, 30, std::nullopt},
        {30.6f, 30, 31},
        {30.5f, 30, 30},
        {31.4f, 30, std::nullopt},
        {0.7f, 30, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickAddLine(con, c.n, c.songs), c.line) << c.n << " of " << c.songs;
}

TEST(AddSong, OpeningTheGapMovesTheLinesFromThereDown) {
    SongTable t = Numbered(30);
    // The line at the gap is copied down, not cleared, so slots 1 and 2 hold the same song until
    // the caller writes the new one. The count has already grown by then.
    OpenGap(t, 1);
    EXPECT_EQ(t.songCount, 31);
    EXPECT_EQ(t.slot[1], "S1");  // kept until the new song replaces it
    EXPECT_EQ(t.slot[2], "S1");
    EXPECT_EQ(t.slot[31], "S30");

    SongTable end = Numbered(30);
    // Behind the last song there is nothing to move: the count grows and the new last slot is an
    // empty string.
    OpenGap(end, 31);
    EXPECT_EQ(end.songCount, 31);
    EXPECT_EQ(SongsOf(end), [] {
        auto l = SongsOf(Numbered(30));
        l.emplace_back();
        return l;
    }());

    SongTable full = Numbered(87);
    // The largest table that can still grow. Slot 89 has to stay empty afterwards.
    OpenGap(full, 88);
    EXPECT_EQ(full.songCount, 88);
    ExpectTailEmpty(full);
}

TEST(AddSong, EmptyEntriesGiveThePlaceholderLine) {
    // Built in the order a new song is: placeholder, name field of eight, five blanks, title. That
    // is 8 + 5 + 5 = 18 characters.
    const std::string line = NormalizeSongFileName(OrPlaceholder("")) + "     " + OrPlaceholder("");
    EXPECT_EQ(line, "*NUL*        *NUL*");
    EXPECT_EQ(line.size(), 18u);
    EXPECT_EQ(OrPlaceholder("Blue"), "Blue");
}

TEST(SongFileName, PaddedOrCutToEightInUpperCase) {
    EXPECT_EQ(NormalizeSongFileName("ab"), "AB      ");
    // The dot and extension count like any other characters, so a nine-character name loses its
    // last letter.
    EXPECT_EQ(NormalizeSongFileName("song1.sng"), "SONG1.SN");
    EXPECT_EQ(NormalizeSongFileName("verylongname"), "VERYLONG");
    EXPECT_EQ(NormalizeSongFileName("*NUL*"), "*NUL*   ");
}

TEST(EditSong, ANewFileNameKeepsTheWholeTitle) {
    const std::string title30 = "Thirty characters of the title";
    ASSERT_EQ(title30.size(), 30u);
    const std::string line = "OLD     " + std::string(5, ' ') + title30;
    // The eight-character name field is replaced and everything from the title on is kept, beyond
    // the 25 characters a list row shows.
    EXPECT_EQ(WithFileName(line, "NEW     "), "NEW     " + std::string(5, ' ') + title30);
    // Lines shorter than the gap keep what they have.
    EXPECT_EQ(WithFileName("SHORT", "AB      "), "AB          ");
    // An empty line gives the same result as "SHORT": the old name is dropped whatever its length,
    // and the blanks after the new one are supplied.
    EXPECT_EQ(WithFileName("", "AB      "), "AB          ");
}

TEST(EditSong, ANewTitleIsStoredWholeAfterTheFileNameField) {
    const std::string title40(40, 't');
    // The old title is replaced entirely, and the new one is not cut to the width of a list row.
    EXPECT_EQ(WithTitle("SONG1   \x20\x20\x20\x20\x20Old", title40), "SONG1        " + title40);
    // A line without a full name field gets one of blanks, so the title
    // stays out of it.
    EXPECT_EQ(WithTitle("AB", "x"), "AB           x");
    // Eight blanks for the name and five for the gap, so the title still starts at offset 13.
    EXPECT_EQ(WithTitle("", "New Title"), "             New Title");
    // B: a new name, then a new title.
    EXPECT_EQ(WithTitle(WithFileName("OLD          Old", "NEW     "), "Fresh"),
              "NEW          Fresh");
}

TEST(ListRow, FileNameAndTitleAsTheRowShowsThem) {
    struct Case {
        std::string line, name, title;
    };
    const std::string longTitle = "A title that runs past the twenty-fifth character";
    // The run of blanks before a title shrinks to a single one, which stays as part of the result,
    // so a cut title comes to 26 characters. A title directly after the name gets no blank.
    const Case cases[] = {
        {"BLUES        Night Train", "BLUES   ", " Night Train"},
        {"BLUES        " + longTitle, "BLUES   ", " " + longTitle.substr(0, 25)},
        {"SHORT", "SHORT", ""},
        {"EIGHTCHR", "EIGHTCHR", ""},
        {"EIGHTCHR ", "EIGHTCHR", ""},             // a single blank gives nothing
        {"EIGHTCHR    ", "EIGHTCHR", " "},         // blanks alone give one blank
        {"EIGHTCHR x Word", "EIGHTCHR", " Word"},  // the test is on the second character
        {"EIGHTCHRNo blank", "EIGHTCHR", "No blank"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListFileNameOf(c.line), c.name) << c.line;
        EXPECT_EQ(ListTitleOf(c.line), c.title) << c.line;
    }
}

TEST(MoveSong, ExchangeAndOverwriteOnFiveSongs) {
    struct Case {
        int s, t;
        bool exchange;
        std::vector<std::string> result;
    };
    const Case cases[] = {
        {2, 4, true, {"A", "D", "C", "B", "E"}}, {4, 2, false, {"A", "D", "C", "E"}},
        {2, 4, false, {"A", "C", "B", "E"}},     {3, 2, false, {"A", "C", "D", "E"}},
        {2, 3, false, {"A", "B", "D", "E"}},     {5, 1, false, {"E", "B", "C", "D"}},
        {1, 5, false, {"B", "C", "D", "A"}},
    };
    for (const Case& c : cases) {
        SongTable t = Abcde;
        if (c.exchange)
            ExchangeLines(t, c.s, c.t);
        else
            OverwriteLine(t, c.s, c.t);
        EXPECT_EQ(SongsOf(t), c.result) << c.s << "->" << c.t;
        ExpectTailEmpty(t);
    }
    // Move 4 to 2 leaves four songs: the list puts so short a page back to line 1.
    EXPECT_EQ(TopLineAfterOverwrite(4, 4), -7);
}

TEST(MoveSong, TwoDownwardOverwritesEachRemoveOneLine) {
    SongTable t = Abcde;
    OverwriteLine(t, 2, 4);
    OverwriteLine(t, 1, 3);
    EXPECT_EQ(SongsOf(t), (std::vector<std::string>{"C", "A", "E"}));
    ExpectTailEmpty(t);
}

TEST(MoveSong, DownwardOverwriteAlsoRemovesOtherEmptyLines) {
    const SongTable ten = TableOf({"1", "2", "3", "4", "5", "6", "", "8", "9", "10"});
    SongTable down = ten;
    OverwriteLine(down, 2, 5);
    EXPECT_EQ(SongsOf(down), (std::vector<std::string>{"1", "3", "4", "2", "6", "8", "9", "10"}));
    ExpectTailEmpty(down);

    SongTable up = ten;
    // Upward, just the source line is closed: the older blank stays and nine lines remain.
    OverwriteLine(up, 5, 2);
    EXPECT_EQ(SongsOf(up), (std::vector<std::string>{"1", "5", "3", "4", "6", "", "8", "9", "10"}));
}

TEST(MoveSong, RemoveEmptyLinesLeavesTheSecondOfTwoNeighbours) {
    SongTable t = TableOf({"A", "", "", "B", ""});
    RemoveEmptyLines(t);
    EXPECT_EQ(SongsOf(t), (std::vector<std::string>{"A", "", "B"}));
    ExpectTailEmpty(t);
}

TEST(MoveSong, ThePageAfterAnOverwrite) {
    SongTable t = Numbered(30);
    OverwriteLine(t, 25, 3);
    EXPECT_EQ(t.songCount, 29);
    EXPECT_EQ(TopLineAfterOverwrite(25, t.songCount), 18);
    EXPECT_EQ(TopLineAfterOverwrite(5, 29), 5);
}

TEST(MoveSong, SourceAndTargetLines) {
    Console con;
    EXPECT_EQ(PickMoveSource(con, 6, 5), std::nullopt);
    EXPECT_EQ(PickMoveSource(con, -1, 5), std::nullopt);
    EXPECT_EQ(PickMoveSource(con, 0.5f, 5), std::nullopt);
    // Half goes to the even line here too. The upper bound for a source is the last song, while a
    // target may be one line further.
    EXPECT_EQ(PickMoveSource(con, 4.5f, 5), 4);
    EXPECT_EQ(PickMoveSource(con, 1, 0), std::nullopt);
    EXPECT_EQ(PickMoveTarget(con, 6, 5), 6);  // the empty line after the last: no move
    EXPECT_EQ(PickMoveTarget(con, 7, 5), std::nullopt);
    EXPECT_EQ(PickMoveTarget(con, 6.6f, 5), std::nullopt);  // rounds past the empty line
    EXPECT_EQ(PickMoveTarget(con, 2.4f, 5), 2);             // equal to a source 2: no change
    EXPECT_EQ(PickMoveTarget(con, 89, 88), 89);             // counts as empty
}

TEST(Paging, KeysAtAndBetweenTheBounds) {
    // The braces make two-byte strings, a zero and then the key's code; parentheses would repeat
    // the zero byte instead.
    const std::string up{'\0', 72}, pgUp{'\0', 73}, down{'\0', 80}, pgDn{'\0', 81};
    using A = PagingAnswer;
    struct Case {
        std::string key;
        float top, songs;
        PagingAnswer answer;
        float newTop;
    };
    const Case cases[] = {
        {pgDn, 1, 30, A::Moved, 13},      {pgDn, 13, 30, A::Moved, 19},
        {pgDn, 19, 30, A::Tone, 19},      {pgUp, 19, 30, A::Moved, 7},
        {pgUp, 7, 30, A::Moved, 1},       {pgUp, 1, 30, A::Tone, 1},
        {pgUp, 14, 30, A::Moved, 2},      {pgUp, 13, 30, A::Moved, 1},
        {up, 5, 30, A::Moved, 4},         {up, 1, 30, A::Tone, 1},
        {down, 5, 30, A::Moved, 6},       {down, 19, 30, A::Tone, 19},
        {down, 20, 30, A::NotPaging, 20},  // below the last page: like any other key
        {down, 1, 0, A::NotPaging, 1},    {pgDn, 1, 0, A::Moved, -11},  // Page puts it back
        {up, 1, 0, A::Tone, 1},           {pgUp, 1, 0, A::Tone, 1},
        {down, 1, 12, A::Tone, 1},        {pgDn, 1, 12, A::Tone, 1},
        {down, 77, 88, A::Tone, 77},      {pgDn, 70, 88, A::Moved, 77},
        {"E", 5, 30, A::NotPaging, 5},    {std::string{'\0', 71}, 5, 30, A::NotPaging, 5},
    };
    for (const Case& c : cases) {
        const PagingStep step = PagingKey(c.key, c.top, c.songs);
        EXPECT_EQ(step.answer, c.answer)
            << int(c.key.back()) << " at " << c.top << " of " << c.songs;
        // The new top is compared for moves alone; in the other cases the last column repeats the
        // old top and is not checked.
        if (c.answer == A::Moved) {
            EXPECT_EQ(step.topLine, c.newTop) << int(c.key.back()) << " at " << c.top;
        }
    }
}

TEST(Repaint, WidensToCoverWhatAnOperationLeft) {
    struct Case {
        int row, col;
        ListRedraw asked;
        bool clear;
        ListRedraw level;
    };
    using L = ListRedraw;
    // The legend frame spans rows 19 to 23 and columns 6 to 78. A change on its edge raises a
    // Legend request to Frame. A change outside both frames, such as column 79 or row 24, also
    // needs the screen cleared, because drawing the frames would not cover it.
    const Case cases[] = {
        {21, 40, L::Legend, false, L::Legend},  // inside the prompt frame
        {19, 12, L::Legend, false, L::Frame},   // over the legend frame's top edge
        {23, 7, L::Legend, false, L::Frame},
        {21, 78, L::Legend, false, L::Frame},  // the frame's right edge
        {21, 79, L::Legend, true, L::Frame},   // beyond the frames
        {22, 3, L::Frame, true, L::Frame},
        {24, 1, L::Legend, true, L::Frame},
        {3, 12, L::Legend, true, L::Frame},     // a scroll moves the list frame up
        {10, 30, L::Legend, false, L::Legend},  // inside the list, drawn by Page
    };
    for (const Case& c : cases) {
        // A new console for each case, so a mark left by one case cannot widen the repaint of the
        // next.
        Console con;
        // The callback plays the part of an operation: it leaves one changed cell and returns the
        // redraw it asks for. The changed cell is all that tells RepaintAfter to go beyond that
        // request.
        const ListRepaint r = RepaintAfter(con, [&] {
            con.screen.At(c.row, c.col).ch = 'x';
            return c.asked;
        });
        EXPECT_EQ(r.clearFirst, c.clear) << c.row << "," << c.col;
        EXPECT_EQ(r.level, c.level) << c.row << "," << c.col;
    }
    Console con;
    // With no cell changed, the requested level comes back as it is and nothing is cleared.
    const ListRepaint r = RepaintAfter(con, [] { return L::Legend; });
    EXPECT_FALSE(r.clearFirst);
    EXPECT_EQ(r.level, L::Legend);
}

}  // namespace
}  // namespace tw::test
