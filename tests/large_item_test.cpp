// Items of every size around the spans the reader takes a file in, from
// one byte to 64 MiB: a save and a load give back the same table, hold the
// item without room to spare, and agree on the file's fingerprint.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafile/data_file.h"
#include "datafile/item_reader.h"
#include "datafile/safe_write.h"
#include "support/scratch_drive.h"

namespace tw::test {
namespace {

constexpr size_t Chunk = ByteSource::ChunkSize;

// Writes the table as a save does, without flushing it to the disk.
void Write(const std::string& path, const SongTable& table) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WritePieces(fd, DataFilePieces(table)));
    close(fd);
}

// A song of `size` bytes that a save writes plainly or, with a comma and a
// line end inside it, between quotes.
std::string Song(size_t size, bool quoted) {
    std::string song = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    while (song.size() < size) song += song;
    song.resize(size);
    if (quoted && size >= 3) song.replace(size / 2, 3, ",\r\n");
    if (quoted && size < 3) song.front() = ',';
    return song;
}

TEST(LargeItems, RoundTripAroundEverySpanBoundary) {
    // The largest crosses a span boundary a thousand times.
    std::vector<size_t> sizes{1, 2, 100, (size_t{64} << 20) + 1};
    for (const size_t boundary : {Chunk, 2 * Chunk})
        for (const size_t near : {boundary - 2, boundary - 1, boundary, boundary + 1})
            sizes.push_back(near);
    ScratchDrive drive;
    const std::string path = (drive.dir / "JUKEBOX.DAT").string();
    for (const size_t size : sizes) {
        for (const bool quoted : {false, true}) {
            // Alone, and after a short song that moves it across the boundary.
            for (const bool after : {false, true}) {
                SCOPED_TRACE(std::to_string(size) + (quoted ? " quoted" : " plain") +
                             (after ? " after another" : ""));
                SongTable saved;
                if (after) saved.slot[1] = "SHORT";
                saved.slot[after ? 2 : 1] = Song(size, quoted);
                saved.songCount = after ? 2 : 1;
                Write(path, saved);

                SongTable loaded;
                ReadLog log;
                const LoadResult r = LoadHostFile(loaded, path, &log);
                ASSERT_TRUE(r.Ok());
                EXPECT_TRUE(loaded == saved);
                EXPECT_TRUE(log.empty()) << "a save writes nothing the reader changes";
                const std::string& item = loaded.slot[after ? 2 : 1];
                if (size > Chunk) {
                    EXPECT_LE(item.capacity(), size + Chunk)
                        << "a long item is held without room to spare";
                }
                EXPECT_EQ(r.Value().onDisk, FingerprintOf(DataFilePieces(saved)));
            }
        }
    }
}

}  // namespace
}  // namespace tw::test
