// The one hash the program takes of what it holds (screen rows, the song
// table, a file's bytes), to tell cheaply that two of them differ: FNV-1a's
// step, a word at a time, and for runs of bytes a faster hash of four
// lanes whose values the step then joins. Equal hashes say nothing for sure; unequal ones do.
#pragma once

#include <cstdint>
#include <string_view>

namespace tw {

constexpr std::uint64_t HashPrime = 1099511628211u;  // FNV-1a's

constexpr std::uint64_t HashStep(std::uint64_t hash, std::uint64_t word) {
    return (hash ^ word) * HashPrime;
}

// A 64-bit hash of `bytes`, several gigabytes a second.
[[nodiscard]] std::uint64_t HashBytes(std::string_view bytes);

}  // namespace tw
