// Any bytes loaded, saved and loaded again give the same table and count,
// slot for slot and byte for byte, and the reload notes nothing a save would
// change: a --check right after a --fix is clean. The same bytes taken as one
// song: the file can hold it exactly when its line loads back as it stands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/data_file.h"
#include "fuzz_check.h"

namespace {

void SavedFileLoadsBackUnchanged(std::string_view bytes) {
    tw::SongTable loaded;
    FUZZ_REQUIRE(tw::ParseDataFile(bytes, loaded).Ok());
    for (int i = 1; i <= static_cast<int>(loaded.songCount); ++i)
        FUZZ_REQUIRE(tw::FileCanHoldSong(loaded.slot[i]));

    const std::string saved = tw::FormatDataFile(loaded);
    tw::SongTable reloaded;
    tw::ReadLog log;
    const tw::LoadResult again = tw::ParseDataFile(saved, reloaded, &log);
    FUZZ_REQUIRE(again.Ok());
    FUZZ_REQUIRE(!again.Value().truncated);
    FUZZ_REQUIRE(reloaded.songCount == loaded.songCount);
    FUZZ_REQUIRE(reloaded == loaded);
    FUZZ_REQUIRE(log.empty());
    // Saving what was reloaded writes the same bytes again.
    FUZZ_REQUIRE(tw::FormatDataFile(reloaded) == saved);
}

// Bytes 0 and 26 aside, which no line holds: the song the editor would put in
// the table is refused exactly when a save could not give it back.
void OneSongIsHeldExactlyWhenItLoadsBack(std::string_view song) {
    if (song.find_first_of(std::string_view("\0\x1a", 2)) != song.npos) return;
    tw::SongTable table;
    table.slot[1] = std::string(song);
    table.songCount = 1;
    tw::SongTable reloaded;
    FUZZ_REQUIRE(tw::ParseDataFile(tw::FormatDataFile(table), reloaded).Ok());
    FUZZ_REQUIRE(tw::FileCanHoldSong(song) == (reloaded == table));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SavedFileLoadsBackUnchanged(bytes);
    OneSongIsHeldExactlyWhenItLoadsBack(bytes);
    return 0;
}
