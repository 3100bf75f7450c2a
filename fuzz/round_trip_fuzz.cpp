// Any bytes loaded, saved and loaded again give the same table and count,
// except for songs the format cannot hold: one that begins with a double
// quote, or one that holds a double quote and also needs quoting. Those are
// written as they stand and such inputs are skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/data_file.h"
#include "fuzz_check.h"

namespace {

// True when the song, written alone on a line, would not be read back as it
// stands.
bool NeedsQuoting(const std::string& song) {
    tw::SongTable alone;
    FUZZ_REQUIRE(tw::ParseDataFile(song + "\r\n", alone).Ok());
    return !(alone.SongCount == 1 && alone.slot[1] == song);
}

bool FormatCanHold(const std::string& song) {
    if (!song.empty() && song.front() == '"') return false;
    return song.find('"') == std::string::npos || !NeedsQuoting(song);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tw::SongTable loaded;
    FUZZ_REQUIRE(tw::ParseDataFile(bytes, loaded).Ok());
    for (int i = 1; i <= static_cast<int>(loaded.SongCount); ++i)
        if (!FormatCanHold(loaded.slot[i])) return -1;  // not added to the corpus

    const std::string saved = tw::FormatDataFile(loaded);
    tw::SongTable reloaded;
    const tw::LoadResult again = tw::ParseDataFile(saved, reloaded);
    FUZZ_REQUIRE(again.Ok());
    FUZZ_REQUIRE(!again.Value().truncated);
    FUZZ_REQUIRE(reloaded.SongCount == loaded.SongCount);
    FUZZ_REQUIRE(reloaded == loaded);
    // Saving what was reloaded writes the same bytes again.
    FUZZ_REQUIRE(tw::FormatDataFile(reloaded) == saved);
    return 0;
}
