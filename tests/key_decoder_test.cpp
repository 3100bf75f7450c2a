#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal_keys.h"

namespace tw {
namespace {

std::string ScanKey(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

struct Chunk {
    std::string bytes;
    Seconds at;
};

// Every key the decoder gives for the chunks when asked at `now`; the
// same whether or not each key is first asked for as the terminal does,
// with HasKey before Next.
std::vector<std::string> Keys(const std::vector<Chunk>& chunks, Seconds now) {
    std::vector<std::string> taken[2];
    for (const bool askFirst : {false, true}) {
        KeyDecoder d;
        for (const Chunk& c : chunks) d.Feed(c.bytes, c.at);
        std::vector<std::string>& keys = taken[askFirst ? 1 : 0];
        while (!askFirst || d.HasKey(now)) {
            std::string k = d.Next(now);
            if (k.empty()) break;
            keys.push_back(k);
        }
    }
    EXPECT_EQ(taken[0], taken[1]);
    return taken[0];
}

using KeyList = std::vector<std::string>;

TEST(KeyDecoder, WholeSequencesGiveTheirKeys) {
    struct Case {
        const char* bytes;
        std::string key;
    };
    const Case cases[] = {
        {"a", "a"},
        {"Q", "Q"},
        {"\r", "\r"},
        {"\t", "\t"},
        {"\x7f", "\b"},
        {"\x08", "\b"},
        {"\x03", "\x03"},
        {"\x1a", "\x1a"},
        {"\x13", "\x13"},
        {"\x11", "\x11"},
        {"\x1c", "\x1c"},
        {"\x1b[A", ScanKey(72)},
        {"\x1b[B", ScanKey(80)},
        {"\x1b[D", ScanKey(75)},
        {"\x1b[C", ScanKey(77)},
        {"\x1bOA", ScanKey(72)},
        {"\x1b[5~", ScanKey(73)},
        {"\x1b[6~", ScanKey(81)},
        {"\x1b[1~", ScanKey(71)},
        {"\x1b[4~", ScanKey(79)},
        {"\x1b[H", ScanKey(71)},
        {"\x1b[F", ScanKey(79)},
        {"\x1bOH", ScanKey(71)},
        {"\x1bOF", ScanKey(79)},
        {"\x1b[7~", ScanKey(71)},
        {"\x1b[8~", ScanKey(79)},
        {"\x1b[2~", ScanKey(82)},
        {"\x1b[3~", ScanKey(83)},
        {"\x1bOP", ScanKey(59)},
        {"\x1bOS", ScanKey(62)},
        {"\x1b[[A", ScanKey(59)},
        {"\x1b[[E", ScanKey(63)},
        {"\x1b[15~", ScanKey(63)},
        {"\x1b[17~", ScanKey(64)},
        {"\x1b[21~", ScanKey(68)},
        {"\x1b[23~", ScanKey(133)},
        {"\x1b[24~", ScanKey(134)},
        {"\x1b[1;5D", ScanKey(115)},
        {"\x1b[1;5C", ScanKey(116)},
        {"\x1b[1;5F", ScanKey(117)},
        {"\x1b[4;5~", ScanKey(117)},
        {"\x1b[6;5~", ScanKey(118)},
        {"\x1b[1;5H", ScanKey(119)},
        {"\x1b[1;5P", ScanKey(94)},
        {"\x1b[Z", ScanKey(15)},
        {"\x1b[1;2A", ScanKey(72)},   // Shift alone changes nothing on the arrows
        {"\x1b[1;3A", ScanKey(152)},  // Alt+Up
        {"\x1b[1;2P", ScanKey(84)},   // Shift+F1
        {"\x1bx", ScanKey(45)},
        {"\x1b"
         "E",
         ScanKey(18)},
        {"\x1bq", ScanKey(16)},
        {"\x1bm", ScanKey(50)},
        {"\x1b"
         "1",
         ScanKey(120)},
        {"\x1b"
         "0",
         ScanKey(129)},
    };
    for (const Case& c : cases) EXPECT_EQ(Keys({{c.bytes, 1.0}}, 1.0), KeyList{c.key}) << c.bytes;
    EXPECT_EQ(Keys({{std::string("\0", 1), 1.0}}, 1.0), KeyList{ScanKey(3)});  // Ctrl+@
}

TEST(KeyDecoder, Utf8BecomesCodePage437AndTheRestIsAKeyNoScreenKnows) {
    const std::string refused = UnknownCharacterKey;
    EXPECT_EQ(Keys({{"\xC3\xA9", 1.0}}, 1.0), KeyList{"\x82"});      // é
    EXPECT_EQ(Keys({{"\xC3\x9F", 1.0}}, 1.0), KeyList{"\xE1"});      // ß
    EXPECT_EQ(Keys({{"\xE2\x95\x94", 1.0}}, 1.0), KeyList{"\xC9"});  // ╔
    struct Case {
        const char* bytes;
        const char* what;
    };
    const Case refusedOnes[] = {
        {"a\xE2\x82\xAC"
         "b",
         "the euro sign has no byte"},
        {"a\xF0\x9F\x8E\xB5"
         "b",
         "an emoji"},
        {"a\xC2\xA7"
         "b",
         "section sign: only the picture of a control code"},
        {"a\xC0\xAF"
         "b",
         "overlong form"},
        {"a\xA9"
         "b",
         "stray continuation byte"},
        {"a\xE9"
         "b",
         "Latin-1 e acute, not UTF-8"},
    };
    for (const Case& c : refusedOnes)
        EXPECT_EQ(Keys({{c.bytes, 1.0}}, 1.0), (KeyList{"a", refused, "b"})) << c.what;
}

// A terminal in a Latin-1 locale: its bytes 128-255 are the characters
// U+0080-U+00FF, each a key of its own, typed or pasted.
TEST(KeyDecoder, ASingleByteCharacterSetBecomesCodePage437) {
    std::vector<char32_t> latin1(128);
    for (size_t i = 0; i < latin1.size(); ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
    KeyDecoder d;
    d.SetUpperHalf(latin1);
    // é and É; the UTF-8 bytes of é, read as Latin-1 "Ã©", and ¤, none of
    // them in code page 437; then a paste of "é¤".
    d.Feed("\xE9\xC9\xC3\xA9\xA4\x1b[200~\xE9\xA4\x1b[201~", 1.0);
    KeyList keys;
    for (std::string k = d.Next(1.0); !k.empty(); k = d.Next(1.0)) keys.push_back(k);
    EXPECT_EQ(keys, (KeyList{"\x82", "\x90", UnknownCharacterKey, UnknownCharacterKey,
                             UnknownCharacterKey, PasteKey(std::string("\x82\0", 2))}));
}

TEST(KeyDecoder, KeypadInApplicationMode) {
    EXPECT_EQ(Keys({{"\x1bOM", 1.0}}, 1.0), KeyList{"\r"});  // Enter
    EXPECT_EQ(Keys({{"\x1bOq\x1bOp\x1bOy\x1bOk\x1bOm\x1bOn\x1bOj\x1bOo", 1.0}}, 1.0),
              (KeyList{"1", "0", "9", "+", "-", ".", "*", "/"}));
    EXPECT_EQ(Keys({{"\n", 1.0}}, 1.0), KeyList{"\n"});  // line feed stays a key of its own
}

// What three terminals' descriptions give for some keys (as infocmp shows
// them), and xterm's bytes for the same keys.
TEST(KeyDecoder, TerminalKeysDecodeAsXtermsDo) {
    using Caps = std::map<std::string, std::string>;
    const Caps rxvt = {
        {"kLFT5", "\x1bOd"},  {"kRIT5", "\x1bOc"},  {"kUP5", "\x1bOa"},   {"kDN5", "\x1bOb"},
        {"kDC", "\x1b[3$"},   {"kDC5", "\x1b[3^"},  {"kIC", "\x1b[2$"},   {"kHOM", "\x1b[7$"},
        {"kEND", "\x1b[8$"},  {"kHOM5", "\x1b[7^"}, {"kEND5", "\x1b[8^"}, {"kNXT5", "\x1b[6^"},
        {"kPRV5", "\x1b[5^"}, {"kLFT", "\x1b[d"},   {"kRIT", "\x1b[c"},   {"khome", "\x1b[7~"},
        {"kend", "\x1b[8~"},  {"kf1", "\x1b[11~"},  {"kf4", "\x1b[14~"},  {"kf12", "\x1b[24~"},
        {"kent", "\x1bOM"},   {"kcuu1", "\x1b[A"},  {"kcbt", "\x1b[Z"}};
    const Caps screen = {{"kcuu1", "\x1bOA"},  {"kcub1", "\x1bOD"}, {"khome", "\x1b[1~"},
                         {"kend", "\x1b[4~"},  {"knp", "\x1b[6~"},  {"kpp", "\x1b[5~"},
                         {"kdch1", "\x1b[3~"}, {"kf1", "\x1bOP"},   {"kf10", "\x1b[21~"}};
    const Caps linux = {{"kcbt", "\x1b\t"}, {"kf1", "\x1b[[A"}, {"kf5", "\x1b[[E"}};
    const Caps xterm = {{"kLFT5", "\x1b[1;5D"}, {"kRIT5", "\x1b[1;5C"}, {"kUP5", "\x1b[1;5A"},
                        {"kDN5", "\x1b[1;5B"},  {"kDC", "\x1b[3;2~"},   {"kDC5", "\x1b[3;5~"},
                        {"kIC", "\x1b[2;2~"},   {"kHOM", "\x1b[1;2H"},  {"kEND", "\x1b[1;2F"},
                        {"kHOM5", "\x1b[1;5H"}, {"kEND5", "\x1b[1;5F"}, {"kNXT5", "\x1b[6;5~"},
                        {"kPRV5", "\x1b[5;5~"}, {"kLFT", "\x1b[1;2D"},  {"kRIT", "\x1b[1;2C"},
                        {"khome", "\x1bOH"},    {"kend", "\x1bOF"},     {"kf1", "\x1bOP"},
                        {"kf4", "\x1bOS"},      {"kf5", "\x1b[15~"},    {"kf10", "\x1b[21~"},
                        {"kf12", "\x1b[24~"},   {"kent", "\x1bOM"},     {"kcuu1", "\x1bOA"},
                        {"kcub1", "\x1bOD"},    {"knp", "\x1b[6~"},     {"kpp", "\x1b[5~"},
                        {"kdch1", "\x1b[3~"},   {"kcbt", "\x1b[Z"}};
    auto lookup = [](const Caps& caps) {
        return [&caps](const std::string& name) {
            const auto it = caps.find(name);
            return it == caps.end() ? std::string() : it->second;
        };
    };
    const std::vector<KeySequence> xtermTable = TerminalKeySequences(lookup(xterm));
    auto keyOf = [](const std::vector<KeySequence>& table, const std::string& bytes) {
        KeyDecoder d;
        d.SetTerminalKeys(table);
        d.Feed(bytes + "z", 1.0);  // a key right after must stay a key of its own
        const std::string key = d.Next(1.0);
        return d.Next(1.0) == "z" ? key : "(swallowed the next key)";
    };
    for (const auto& [name, caps] :
         {std::pair{"rxvt", &rxvt}, std::pair{"screen", &screen}, std::pair{"linux", &linux}}) {
        const std::vector<KeySequence> table = TerminalKeySequences(lookup(*caps));
        for (const auto& [cap, bytes] : *caps) {
            const std::string want = keyOf(xtermTable, xterm.at(cap));
            EXPECT_EQ(want.size(), cap == "kent" ? 1U : 2U) << cap;
            EXPECT_EQ(keyOf(table, bytes), want) << name << " " << cap;
        }
    }
    EXPECT_EQ(keyOf(TerminalKeySequences(lookup(rxvt)), "\x1bOd"), ScanKey(115));  // Ctrl+Left
    // The terminal's table comes first; the built-in decoding still serves
    // what it does not name.
    EXPECT_EQ(keyOf(TerminalKeySequences(lookup(rxvt)), "\x1b[1;5D"), ScanKey(115));
    // A sequence still arriving waits for the rest of it.
    KeyDecoder d;
    d.SetTerminalKeys(TerminalKeySequences(lookup(rxvt)));
    d.Feed("\x1b[3", 1.0);
    EXPECT_EQ(d.Next(1.01), "");
    d.Feed("$", 1.02);
    EXPECT_EQ(d.Next(1.02), ScanKey(83));  // Shift+Del is Del
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    EXPECT_EQ(Keys({{"\x1b[?1;2cA", 1.0}}, 1.0), KeyList{"A"});
    EXPECT_EQ(Keys({{"\x1b[201~x", 1.0}}, 1.0), KeyList{"x"});  // a paste's end alone
    EXPECT_EQ(Keys({{"\x1b[1 qy", 1.0}}, 1.0), KeyList{"y"});
}

TEST(KeyDecoder, LoneEscComesAfterItsWait) {
    EXPECT_EQ(Keys({{"\x1b", 1.0}}, 1.049), KeyList{});
    EXPECT_EQ(Keys({{"\x1b", 1.0}}, 1.0 + EscapeWait), KeyList{"\x1b"});
    // Esc followed soon by a letter is Alt with it; late, it is Esc and the letter.
    EXPECT_EQ(Keys({{"\x1b", 1.0}, {"x", 1.02}}, 1.02), KeyList{ScanKey(45)});
    EXPECT_EQ(Keys({{"\x1b", 1.0}, {"x", 1.06}}, 1.06), (KeyList{"\x1b", "x"}));
    EXPECT_EQ(Keys({{"\x1b\x1b", 1.0}}, 1.1), (KeyList{"\x1b", "\x1b"}));
    EXPECT_EQ(Keys({{"\x1b\x1b[A", 1.0}}, 1.0), (KeyList{"\x1b", ScanKey(72)}));
    EXPECT_EQ(Keys({{"\x1b\r", 1.0}}, 1.0), (KeyList{"\x1b", "\r"}));
}

TEST(KeyDecoder, SplitAndIncompleteSequences) {
    // Pieces that come close together make one key.
    EXPECT_EQ(Keys({{"\x1b", 1.0}, {"[", 1.01}, {"1;5", 1.02}, {"D", 1.03}}, 1.03),
              KeyList{ScanKey(115)});
    EXPECT_EQ(Keys({{"\xE2", 1.0}, {"\x95", 1.01}, {"\x94", 1.02}}, 1.02), KeyList{"\xC9"});
    // Unfinished: nothing yet while the rest may still come.
    EXPECT_EQ(Keys({{"\x1b[1;5", 1.0}}, 1.03), KeyList{});
    EXPECT_EQ(Keys({{"\xE2\x95", 1.0}}, 1.03), KeyList{});
    // Given up after the wait: ESC [ is Esc and "[", ESC O is Alt+O, longer
    // pieces are dropped, a broken character is a key no screen knows; what
    // follows is read anew.
    EXPECT_EQ(Keys({{"\x1b[", 1.0}}, 1.1), (KeyList{"\x1b", "["}));
    EXPECT_EQ(Keys({{"\x1bO", 1.0}}, 1.1), KeyList{ScanKey(24)});
    EXPECT_EQ(Keys({{"\x1b[1;5", 1.0}, {"a", 1.2}}, 1.2), KeyList{"a"});
    EXPECT_EQ(Keys({{"\xE2\x95", 1.0}, {"b", 1.2}}, 1.2), (KeyList{UnknownCharacterKey, "b"}));
    EXPECT_EQ(Keys({{"\xE2\x95", 1.0}}, 1.0 + EscapeWait), KeyList{UnknownCharacterKey});
    EXPECT_EQ(Keys({{"\x1b[", 1.0}, {"A", 1.2}}, 1.2), (KeyList{"\x1b", "[", "A"}));
}

TEST(KeyDecoder, WaitingBytesAndTheirDeadline) {
    KeyDecoder d;
    EXPECT_LT(d.Deadline(), 0);
    d.Feed("\x1b", 5.0);
    EXPECT_FALSE(d.HasKey(5.01));
    EXPECT_DOUBLE_EQ(d.Deadline(), 5.0 + EscapeWait);
    EXPECT_TRUE(d.HasKey(5.0 + EscapeWait));
    EXPECT_TRUE(d.HasKey(5.0 + EscapeWait));  // asking does not take it
    EXPECT_EQ(d.Next(5.1), "\x1b");
    EXPECT_TRUE(d.Empty());
    d.Feed("ab", 6.0);
    EXPECT_EQ(d.Next(6.0), "a");
    EXPECT_TRUE(d.HasKey(6.0));
    d.Clear();  // the "b" just asked about goes too
    EXPECT_FALSE(d.HasKey(6.0));
    EXPECT_EQ(d.Next(6.0), "");
    // A key already asked about comes before the bytes that follow it.
    d.Feed("\x1b[B", 7.0);
    EXPECT_TRUE(d.HasKey(7.0));
    d.Feed("x", 7.01);
    EXPECT_EQ(d.Next(7.01), ScanKey(80));
    EXPECT_EQ(d.Next(7.01), "x");
}

TEST(KeyDecoder, APasteIsOneKeyHoweverItsBytesCome) {
    const std::string start = "\x1b[200~", end = "\x1b[201~";
    const std::string paste = PasteKey("d1\rs\x1b[A\x82");
    // Whole, then split inside both marks and a character, with the keys
    // around it kept as keys.
    EXPECT_EQ(Keys({{"a" + start + "d1\rs\x1b[A\xC3\xA9" + end + "b", 1.0}}, 1.0),
              (KeyList{"a", paste, "b"}));
    EXPECT_EQ(Keys({{"\x1b[2", 1.0},
                    {"00~d1", 1.01},
                    {"\rs\x1b[A\xC3", 1.5},
                    {"\xA9\x1b[20", 2.5},
                    {"1~b", 3.0}},
                   3.0),
              (KeyList{paste, "b"}));
    // A character code page 437 lacks, or bytes that make none, are byte 0.
    EXPECT_EQ(Keys({{start + "\xE2\x82\xACx\xFF" + end, 1.0}}, 1.0),
              KeyList{PasteKey(std::string("\0x\0", 3))});
    // An empty paste is no key at all.
    EXPECT_EQ(Keys({{start + end + "z", 1.0}}, 1.0), KeyList{"z"});
}

TEST(KeyDecoder, APasteWhoseEndNeverComes) {
    KeyDecoder d;
    d.Feed("\x1b[200~ab\x1b[20", 1.0);
    EXPECT_EQ(d.Next(1.0 + PasteWait - 0.01), "");
    EXPECT_DOUBLE_EQ(d.Deadline(), 1.0 + PasteWait);
    // It ends once nothing came for the wait, with what it holds; a byte
    // after that wait is a key again.
    d.Feed("c", 1.5);
    d.Feed("x", 1.5 + PasteWait);
    EXPECT_EQ(d.Next(1.5 + PasteWait), PasteKey("ab\x1b[20c"));
    EXPECT_EQ(d.Next(1.5 + PasteWait), "x");
    EXPECT_TRUE(d.Empty());
    // Only its first bytes are kept, however long it runs.
    d.Feed("\x1b[200~" + std::string(MaxPasteBytes + 100, 'y') + "\x1b[201~", 5.0);
    EXPECT_EQ(d.Next(5.0), PasteKey(std::string(MaxPasteBytes, 'y')));
}

TEST(KeyDecoder, ClearingDuringAPasteKeepsItsRestAPaste) {
    KeyDecoder d;
    d.Feed("\x1b[200~Lantern", 1.0);
    EXPECT_EQ(d.Next(1.0), "");
    d.Clear();
    d.Feed("\rr\rd1\r\x1b[201~q", 1.1);
    EXPECT_EQ(d.Next(1.1), PasteKey("\rr\rd1\r"));
    EXPECT_EQ(d.Next(1.1), "q");
}

}  // namespace
}  // namespace tw
