#include "console/content_hash.h"

#include <bit>
#include <cstring>

namespace tw {
namespace {

// Odd constants of good bit spread for the lanes of HashBytes.
constexpr std::uint64_t P1 = 11400714785074694791u, P2 = 14029467366897019727u,
                        P3 = 1609587929392839161u, P4 = 9650029242287828579u;

std::uint64_t Word(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint64_t Mix(std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane + word * P2, 31) * P1;
}

}  // namespace

std::uint64_t HashBytes(std::string_view bytes) {
    // Four lanes of 8 bytes each, independent of each other, so that the
    // processor works on them at once.
    std::uint64_t lane[4] = {P1 + P2, P2, 0, 0 - P1};
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    for (; end - at >= 32; at += 32)
        for (std::size_t k = 0; k < 4; ++k) lane[k] = Mix(lane[k], Word(at + 8 * k));
    std::uint64_t h = std::rotl(lane[0], 1) + std::rotl(lane[1], 7) + std::rotl(lane[2], 12) +
                      std::rotl(lane[3], 18) + bytes.size();
    for (; end - at >= 8; at += 8) h = std::rotl(h ^ Mix(0, Word(at)), 27) * P1 + P4;
    for (; at < end; ++at) h = std::rotl(h ^ (static_cast<unsigned char>(*at) * P3), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    return h ^ (h >> 32);
}

}  // namespace tw
