#include <gtest/gtest.h>

#include "datafile/file_name_rules.h"

namespace tw::test {
namespace {

TEST(NormalizeDataPath, TypedPaths) {
    struct Case {
        const char* typed;
        const char* current;
        const char* result;
    };
    const Case cases[] = {
        {"D:\\SONGS", "C:\\ONDIX", "D:\\SONGS"},
        {"A:\\", "C:\\ONDIX", "A:\\"},
        {"E:\\SONGS", "C:\\ONDIX", "E:\\SONGS"},  // any letter is a drive
        {"Z:\\", "C:\\ONDIX", "Z:\\"},
        {"CX:\\SONGS", "C:\\ONDIX", "C:\\SONGS"},  // typo before the colon dropped
        {"CXY:SONGS", "C:\\ONDIX", "C:\\SONGS"},
        {"D:MUSIC\\SNG", "C:\\ONDIX", "D:\\MUSIC\\SNG"},  // the missing root added
        {"D:", "C:\\ONDIX", "D:\\"},
        {"\\MUSIC\\SNG", "C:\\ONDIX", "C:\\MUSIC\\SNG"},  // root of the current drive
        {"\\MUSIC", "D:\\SONGS", "D:\\MUSIC"},
        {"\\", "E:\\X", "E:\\"},
        {"C:/MUSIC/SNG", "C:\\ONDIX", "C:\\MUSIC\\SNG"},  // "/" taken as "\"
        {"/MUSIC", "D:\\", "D:\\MUSIC"},
        {"C:\\SONGS\\..\\OLD", "C:\\ONDIX", "C:\\SONGS\\..\\OLD"},  // kept for the drive map
    };
    for (const Case& c : cases) {
        const auto r = NormalizeDataPath(c.typed, c.current);
        ASSERT_TRUE(r.has_value()) << c.typed;
        EXPECT_EQ(*r, c.result) << c.typed;
    }
}

TEST(NormalizeDataPath, CutTo40Characters) {
    const std::string fifty(50, 'A');
    EXPECT_EQ(NormalizeDataPath("C:\\" + fifty, "C:\\ONDIX"), "C:\\" + fifty.substr(0, 37));
    EXPECT_EQ(NormalizeDataPath("\\" + fifty, "D:\\ONDIX"), "D:\\" + fifty.substr(0, 37));
    EXPECT_EQ(NormalizeDataPath("D:" + fifty, "C:\\ONDIX"), "D:\\" + fifty.substr(0, 37));
}

TEST(NormalizeDataPath, NoSoundOutcomeKeepsThePath) {
    for (const char* typed : {"X", "SONGS", "C\\SONGS", "1ABC", ":\\SONGS", ".\\SONGS", "*"})
        EXPECT_EQ(NormalizeDataPath(typed, "C:\\ONDIX"), std::nullopt) << typed;
}

TEST(NormalizeDataFileName, FirstEntryOfARun) {
    struct Case {
        const char* typed;
        int baseLength;
        const char* result;
    };
    const Case cases[] = {
        {"JUKEBOX.DAT", 9, "JUKEBOX.DAT"},
        {"MY SONGS.DAT", 9, "MYSONGS.DAT"},
        {"ABC DEF", 9, "ABCDEF.DEF"},
        {"A.B.C", 9, "A.C"},
        {"LONGFILENAME.DAT", 9, "LONGFILEN.DAT"},
        {"NAME.TEXT", 9, "NAME.TEX"},
        {"NAME", 9, "NAME."},
        {"MYLIST.DAT", 8, "MYLIST.DAT"},
        {"LONGFILENAME.DAT", 8, "LONGFILE.DAT"},
        {"MY LIST.DAT", 8, "MYLIST.DAT"},
        {"NEW", 8, "NEW."},
        {"NINECHARS.SNG", 8, "NINECHAR.SNG"},
        {"NINECHARS.SNG", 9, "NINECHARS.SNG"},
        {"ABCDEFGHIJKLMNOP", 9, "ABCDEFGHI."},  // no dot: no extension
        {" .DAT", 9, ".DAT"},                   // blanks before the dot keep the (empty) base
        {"   ", 9, "."},                        // quoted blanks: past the end starts a base
    };
    for (const Case& c : cases) {
        FileNameCarry carry;
        const std::string r = NormalizeDataFileName(c.typed, c.baseLength, carry);
        EXPECT_EQ(r, c.result) << c.typed << " base " << c.baseLength;
        EXPECT_LE(r.size(), 13u) << c.typed;
    }
}

TEST(NormalizeDataFileName, BaseAndExtensionCarryOverWithinARun) {
    struct Step {
        const char* typed;
        const char* result;
    };
    const Step steps[] = {
        {"SONGS.SNG", "SONGS.SNG"},
        {"NAME", "NAME.SNG"},  // the extension of the entry before
        {".DAT", "NAME.DAT"},  // the base of the entry before
        {"  .TXT", "NAME.TXT"},
        {"LIST.", "LIST."},  // a dot with nothing after it clears the extension
        {"OTHER", "OTHER."},
    };
    FileNameCarry carry;
    for (const Step& s : steps)
        EXPECT_EQ(NormalizeDataFileName(s.typed, 9, carry), s.result) << s.typed;
}

}  // namespace
}  // namespace tw::test
