// The in-memory song table: 88 slots of the data file's items.
#pragma once

#include <array>
#include <string>

namespace tw {

constexpr int MaxSongs = 88;

struct SongTable {
    // Slots 1..88; slot 0 is unused and slot 89 is always empty, so that
    // reading the first free slot of a full table gives an empty text.
    std::array<std::string, MaxSongs + 2> slot{};
    float songCount = 0;  // whole, 0..88

    bool operator==(const SongTable&) const = default;
};

// The one line a new data file holds.
inline constexpr const char* NewFileLine = "********     New File";

}  // namespace tw
