// The one hash the program takes of what it holds (screen rows, the song
// table, a file's bytes), to tell cheaply that two of them differ: FNV-1a's
// step, a word at a time. Equal hashes say nothing for sure; unequal ones do.
#pragma once

#include <cstdint>

namespace tw {

constexpr std::uint64_t HashPrime = 1099511628211u;  // FNV-1a's

constexpr std::uint64_t HashStep(std::uint64_t hash, std::uint64_t word) {
    return (hash ^ word) * HashPrime;
}

}  // namespace tw
