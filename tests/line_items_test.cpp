/*
 * Pins how one typed line becomes a number or a text, using tables of lines fed to ParseNumberItem
 * and ParseTextItem. Both parsers return a result next to the value: Ok, Redo for a line that is
 * not one whole item, and for numbers Overflow when the number is well formed but too large for a
 * float. An empty or blank line is Ok in both and gives zero or an empty text. The value is
 * compared only where Ok is expected.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "console/line_items.h"

namespace tw {
namespace {

TEST(NumberItem, ParsesTheLinesPeopleType) {
    struct Case {
        std::string line;
        ItemResult result;
        float value;
    };
    // The values are compared exactly, so the parser has to give the nearest float. 16777217 lies
    // halfway between 16777216 and 16777218 and goes to the even one, and 16777219 goes up to
    // 16777220 by the same rule. In hexadecimal, FFFFFF and 26 zeros is exactly FLT_MAX, while 32
    // F digits would round up to 2^128 and so overflow.
    const Case cases[] = {
        {"", ItemResult::Ok, 0},
        {"   ", ItemResult::Ok, 0},
        {"  12  ", ItemResult::Ok, 12},
        {"\t12\n", ItemResult::Ok, 12},
        {"1 2", ItemResult::Ok, 12},  // blanks inside are ignored
        {"- 5", ItemResult::Ok, -5},
        {"1 . 5 E 1", ItemResult::Ok, 15},
        {"+7", ItemResult::Ok, 7},
        {"-7", ItemResult::Ok, -7},
        {"2.5", ItemResult::Ok, 2.5f},
        {".5", ItemResult::Ok, 0.5f},
        {"5.", ItemResult::Ok, 5},
        {"0.1", ItemResult::Ok, 0.1f},
        {"1.5D2", ItemResult::Ok, 150},
        {"1.5d-1", ItemResult::Ok, 0.15f},
        {"25e-1", ItemResult::Ok, 2.5f},
        {"1E", ItemResult::Ok, 1},  // an exponent without digits is 0
        {"0000000000000000000000000000000000000042", ItemResult::Ok, 42},
        {"16777217", ItemResult::Ok, 16777216},  // nearest float, halves to even
        {"16777219", ItemResult::Ok, 16777220.0f},
        {"1E-50", ItemResult::Ok, 0},  // too small: zero, not an error
        {"12!", ItemResult::Ok, 12},
        {"12#", ItemResult::Ok, 12},
        {"12%", ItemResult::Ok, 12},
        {"12&", ItemResult::Ok, 12},
        {"12 ! ", ItemResult::Ok, 12},
        {"&H1F", ItemResult::Ok, 31},
        {"&h1f", ItemResult::Ok, 31},
        {"&o17", ItemResult::Ok, 15},
        {"&HFFFF", ItemResult::Ok, 65535},
        {"&H1F#", ItemResult::Ok, 31},
        {"12A", ItemResult::Redo, 0},
        {"ABC", ItemResult::Redo, 0},
        {"1,2", ItemResult::Redo, 0},
        {"12,", ItemResult::Redo, 0},
        {"12!!", ItemResult::Redo, 0},
        {"12&H", ItemResult::Redo, 0},
        {"1..2", ItemResult::Redo, 0},
        {"--7", ItemResult::Redo, 0},
        {"-", ItemResult::Redo, 0},  // a sign or a point alone is no number
        {"+", ItemResult::Redo, 0},
        {".", ItemResult::Redo, 0},
        {"E5", ItemResult::Redo, 0},
        {"&H", ItemResult::Redo, 0},
        {"&17", ItemResult::Redo, 0},
        {"&O8", ItemResult::Redo, 0},
        {"-&H1F", ItemResult::Redo, 0},
        {"1E39", ItemResult::Overflow, 0},
        {"-1E39", ItemResult::Overflow, 0},
        {"1E99999999999999", ItemResult::Overflow, 0},
        {"3.40282356E38", ItemResult::Ok, FLT_MAX},  // just below the rounding point
        {"3.40282357E38", ItemResult::Overflow, 0},  // just above it
        {"&HFFFFFF00000000000000000000000000", ItemResult::Ok, FLT_MAX},
        {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", ItemResult::Overflow, 0},
        {"&H1" + std::string(40, '0'), ItemResult::Overflow, 0},
        {"1E39x", ItemResult::Redo, 0},  // not one number at all
    };
    for (const Case& c : cases) {
        const NumberItem item = ParseNumberItem(c.line);
        EXPECT_EQ(item.result, c.result) << '"' << c.line << '"';
        // The zeros in the Redo and Overflow rows are only fillers, so the value left by a refused
        // line is not pinned.
        if (c.result == ItemResult::Ok) {
            EXPECT_EQ(item.value, c.value) << '"' << c.line << '"';
        }
    }
}

TEST(NumberItem, MinusZeroIsPlainZero) {
    const NumberItem item = ParseNumberItem("-0");
    EXPECT_EQ(item.result, ItemResult::Ok);
    // Minus zero compares equal to zero, so the table above could not tell them apart; only the
    // sign bit shows it.
    EXPECT_FALSE(std::signbit(item.value));
}

// Unlike in numbers, blanks inside a text are kept. Quotes protect commas and outer blanks, but
// only when the quote is the first thing after the leading blanks.
TEST(TextItem, ParsesQuotedAndUnquotedText) {
    struct Case {
        std::string line;
        ItemResult result;
        std::string text;
    };
    // A comma outside quotes makes the line two items and gives Redo. After a closing quote only
    // blanks may follow, so "x" with spaces around it is Ok but "ab"cd is not.
    const Case cases[] = {
        {"", ItemResult::Ok, ""},
        {"   ", ItemResult::Ok, ""},
        {"  word  ", ItemResult::Ok, "word"},
        {"\t\n word", ItemResult::Ok, "word"},
        {"two words ", ItemResult::Ok, "two words"},
        {"word\t", ItemResult::Ok, "word\t"},    // only spaces are cut at the end
        {"a\"b", ItemResult::Ok, "a\"b"},        // a quote inside is a character
        {"\"a, b \"", ItemResult::Ok, "a, b "},  // kept exactly
        {"  \"x\"  ", ItemResult::Ok, "x"},
        {"\"\"", ItemResult::Ok, ""},
        {"\"open, quote ", ItemResult::Ok, "open, quote "},  // runs to the end
        {"a,b", ItemResult::Redo, ""},
        {"abc,", ItemResult::Redo, ""},
        {",", ItemResult::Redo, ""},
        {"\"ab\"cd", ItemResult::Redo, ""},
        {"\"ab\",cd", ItemResult::Redo, ""},
    };
    for (const Case& c : cases) {
        const TextItem item = ParseTextItem(c.line);
        EXPECT_EQ(item.result, c.result) << '"' << c.line << '"';
        if (c.result == ItemResult::Ok) {
            EXPECT_EQ(item.text, c.text) << '"' << c.line << '"';
        }
    }
}

}  // namespace
}  // namespace tw
