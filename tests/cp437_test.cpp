#include <gtest/gtest.h>

#include <set>

#include "console/cp437.h"

namespace tw {
namespace {

TEST(Cp437, EveryByteHasAPrintablePicture) {
    std::set<char32_t> seen;
    // `b` is an int because an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const char32_t c = Cp437Picture(static_cast<unsigned char>(b));
        // Control characters are ruled out: those below 0x20, 0x7F, and 0x80 to 0x9F, which a
        // terminal could act on instead of showing.
        EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << b;
        if (b != 0) {
            EXPECT_TRUE(seen.insert(c).second) << b;  // 0 shows as a blank
        }
        const char standIn = AsciiStandIn(static_cast<unsigned char>(b));
        EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << b;
    }
    struct Case {
        unsigned char byte;
        char32_t picture;
    };
    const Case cases[] = {{0x01, 0x263A}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x1B, 0x2190},
                          {0x7F, 0x2302}, {0x82, 0x00E9}, {0xC9, 0x2554}, {0xCD, 0x2550},
                          {0xB6, 0x2562}, {0xC7, 0x255F}, {0xE1, 0x00DF}, {0xFF, 0x00A0}};
    for (const Case& c : cases) EXPECT_EQ(Cp437Picture(c.byte), c.picture) << int(c.byte);
}

TEST(Cp437, TypedCharactersFindTheirBytes) {
    // The way back holds for the upper half alone: pictures of control bytes give -1, as 0x263A
    // does below, so a typed symbol can't act as a control key.
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_EQ(Cp437FromUnicode(Cp437Picture(static_cast<unsigned char>(b))), b);
    std::string high;
    for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
    EXPECT_EQ(Cp437FromUtf8(Utf8Pictures(high)), high) << "pictures as UTF-8 and back";
    EXPECT_EQ(Utf8Pictures("A\t\x01\x82"), "A\xE2\x97\x8B\xE2\x98\xBA\xC3\xA9");
    EXPECT_EQ(Cp437FromUnicode(U'A'), 'A');
    EXPECT_EQ(Cp437FromUnicode(0x20AC), -1);  // €
    EXPECT_EQ(Cp437FromUnicode(0x263A), -1);  // ☺ would be Ctrl+A
    // Ç becomes byte 0x80, the euro sign has no byte and is dropped, and so is the lead byte cut
    // off at the end. The literals are split because "\x87a" would be read as one longer hex
    // escape.
    EXPECT_EQ(Cp437FromUtf8("\xC3\x87"
                            "a va \xE2\x82\xAC\xC3"),
              "\x80"
              "a va ");
    // Malformed text is dropped as typed keys refuse it: an overlong form,
    // a stray continuation byte, a lead byte UTF-8 never uses, and a
    // sequence cut short by the next character.
    EXPECT_EQ(Cp437FromUtf8("a\xC0\xAF"
                            "b\x80"
                            "c\xF8"
                            "d\xE2\x82"
                            "e"),
              "abcde");
}

TEST(Cp437, FramesFallBackToTheLineDrawingSet) {
    struct Case {
        unsigned char byte;
        char letter;
    };
    // Single and double lines share a letter, as 0xC4 and 0xCD both give 'q', because the
    // terminal's line-drawing set has single lines only. A byte that is no line gives 0.
    const Case cases[] = {{0xC9, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'},
                          {0xBA, 'x'}, {0xC7, 't'}, {0xB6, 'u'}, {0xC4, 'q'}, {0xC5, 'n'}};
    for (const Case& c : cases) EXPECT_EQ(LineDrawingLetter(c.byte), c.letter) << int(c.byte);
    EXPECT_EQ(LineDrawingLetter('A'), 0);
    EXPECT_EQ(LineDrawingLetter(0xDB), 0);  // a block is no line
    EXPECT_EQ(AsciiStandIn(0x82), 'e');
    EXPECT_EQ(AsciiStandIn('A'), 'A');
}

}  // namespace
}  // namespace tw
