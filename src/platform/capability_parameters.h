// Filling in the % parameters of a terminfo capability string. The program
// does this itself rather than through the terminfo library: the library
// reads a parameter that the string prints with %s as a pointer, whatever
// was passed, and divides the smallest integer by -1 without a check, so a
// description of the terminal could crash the program. Here every string
// expands without fault, to a bounded length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tw {

// The most bytes one expansion gives; the rest of a longer one is left off.
constexpr std::size_t MaxExpansion = 4096;

// Whether the capability takes numbers only: it prints or measures no
// string parameter (%s, %l). The program has no strings to give, so a
// capability that takes one is one it cannot use.
bool TakesOnlyNumbers(const std::string& cap);

// `cap` with its parameters filled in: %p1 is `first`, %p2 `second`, the
// others 0. Empty (no value) when the expansion comes to a string
// operation, which never happens where TakesOnlyNumbers holds.
std::optional<std::string> ExpandCapability(const std::string& cap, int first, int second = 0);

}  // namespace tw
