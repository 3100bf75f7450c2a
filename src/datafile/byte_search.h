// Searches over long runs of bytes that go at the speed of memchr, not a
// byte at a time: an item may be gigabytes long.
#pragma once

#include <cstddef>
#include <string_view>

namespace tw {

// The index of the first byte of `text` that is one of `bytes`, or
// text.size() when none is.
[[nodiscard]] std::size_t FirstOf(std::string_view text, std::string_view bytes);
// True when `text` holds one of `bytes`.
[[nodiscard]] inline bool HoldsAnyOf(std::string_view text, std::string_view bytes) {
    return FirstOf(text, bytes) < text.size();
}
// How many NUL bytes `text` begins with.
[[nodiscard]] std::size_t LeadingNuls(std::string_view text);

}  // namespace tw
