#include <string>

#include <gtest/gtest.h>

#include "app/json_string.h"

namespace tw::test {
namespace {

using namespace std::string_literals;

// Every control character, the quote and the backslash are escaped whatever
// the caller did to the text before; the rest, UTF-8 included, stays.
TEST(JsonEscaped, EscapesEveryControlCharacterQuoteAndBackslash) {
    std::string controls;
    for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
    EXPECT_EQ(JsonEscaped(controls),
              "\\u0000\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007"
              "\\b\\t\\n\\u000b\\f\\r\\u000e\\u000f"
              "\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017"
              "\\u0018\\u0019\\u001a\\u001b\\u001c\\u001d\\u001e\\u001f");
    EXPECT_EQ(JsonEscaped("say \"hi\" \\ back"), "say \\\"hi\\\" \\\\ back");
    EXPECT_EQ(JsonEscaped("Caf\xC3\xA9 \xE2\x98\xBA / ' \x7F ~"s),
              "Caf\xC3\xA9 \xE2\x98\xBA / ' \x7F ~");
    EXPECT_EQ(JsonEscaped("\"\n\\"), "\\\"\\n\\\\");
    EXPECT_EQ(JsonEscaped(""), "");
}

}  // namespace
}  // namespace tw::test
