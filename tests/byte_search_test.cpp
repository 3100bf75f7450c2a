// The search for the first of several bytes in a long text, which goes a
// stretch at a time: the first one is found wherever the stretches end.
#include "datafile/byte_search.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tw::test {
namespace {

TEST(ByteSearch, TheFirstOfTheBytesAcrossStretchBoundaries) {
    constexpr std::size_t K64 = std::size_t{64} * 1024;
    const std::size_t size = 3 * K64 + 5;
    struct Case {
        std::vector<std::pair<std::size_t, char>> put;
        std::size_t first;
    } const cases[] = {
        {{}, size},
        {{{0, ','}}, 0},
        {{{K64 - 1, ','}}, K64 - 1},
        {{{K64, '\r'}}, K64},
        {{{K64 + 1, '\n'}}, K64 + 1},
        {{{size - 1, ','}}, size - 1},
        // The earliest counts, whichever byte it is and in whichever stretch.
        {{{2 * K64 + 7, ','}, {K64 + 9, '\n'}}, K64 + 9},
        {{{K64 + 9, ','}, {2 * K64 + 7, '\n'}}, K64 + 9},
        {{{20, '\n'}, {10, '\r'}}, 10},
    };
    for (const Case& c : cases) {
        std::string text(size, 'A');
        for (const auto& [at, byte] : c.put) text[at] = byte;
        SCOPED_TRACE(c.first);
        EXPECT_EQ(FirstOf(text, ",\r\n"), c.first);
        EXPECT_EQ(HoldsAnyOf(text, ",\r\n"), c.first < size);
    }
}

}  // namespace
}  // namespace tw::test
