// The data-file reader on any bytes: the table it fills keeps its invariants,
// its log of changes is empty exactly when a save gives the bytes back, and
// reading through a file gives the same table and log as reading from
// memory, also where the bytes straddle the reader's 64 KiB chunks.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/data_file.h"
#include "datafile/item_reader.h"
#include "fuzz_check.h"

namespace {

constexpr size_t ChunkSize = 64 * 1024;  // what the reader takes from a file at a time

tw::LoadResult ReadThroughFile(std::string_view bytes, tw::SongTable& table,
                               tw::ReadLog* log = nullptr) {
    int fd = memfd_create("data-file", MFD_CLOEXEC);
    FUZZ_REQUIRE(fd >= 0);
    FUZZ_REQUIRE(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    FUZZ_REQUIRE(lseek(fd, 0, SEEK_SET) == 0);
    tw::ByteSource in(fd);
    tw::LoadResult result = tw::ReadSongTable(in, table, log);
    close(fd);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tw::SongTable table;
    table.slot[5] = "left over";
    table.songCount = 7;
    tw::ReadLog log;
    const tw::LoadResult result = tw::ParseDataFile(bytes, table, &log);

    FUZZ_REQUIRE(result.Ok());
    const bool truncated = result.Value().truncated;
    const float count = table.songCount;
    FUZZ_REQUIRE(count >= 0 && count <= tw::MaxSongs &&
                 count == static_cast<float>(static_cast<int>(count)));
    FUZZ_REQUIRE(!truncated || count == tw::MaxSongs);
    FUZZ_REQUIRE(table.slot[0].empty());
    for (int i = static_cast<int>(count) + 1; i < static_cast<int>(table.slot.size()); ++i)
        FUZZ_REQUIRE(table.slot[i].empty());
    for (const std::string& song : table.slot) {
        // Bytes 0 are dropped and nothing after a byte 26 is read.
        FUZZ_REQUIRE(song.find('\0') == std::string::npos);
        FUZZ_REQUIRE(song.find('\x1a') == std::string::npos);
        FUZZ_REQUIRE(song.size() <= size);
    }
    // An input with no byte 26, comma, quote or line end is one item.
    if (!bytes.empty() && bytes.find_first_of(std::string_view("\x1a,\"\r\n", 5)) == bytes.npos)
        FUZZ_REQUIRE(count == 1);

    // Without a carriage return (before the end mark) each line feed ends a
    // line as CR LF would; outside quotes that gives the same table.
    const std::string_view beforeEnd = bytes.substr(0, bytes.find('\x1a'));
    if (beforeEnd.find_first_of("\r\"") == beforeEnd.npos &&
        beforeEnd.find('\n') != beforeEnd.npos) {
        std::string withReturns;
        for (char c : bytes) withReturns += c == '\n' ? std::string("\r\n") : std::string(1, c);
        tw::SongTable same;
        const tw::LoadResult sameResult = tw::ParseDataFile(withReturns, same);
        FUZZ_REQUIRE(sameResult.Ok() && sameResult.Value().truncated == truncated);
        FUZZ_REQUIRE(same == table);
    }

    // The log of changes is empty exactly when a save gives the bytes back.
    FUZZ_REQUIRE(truncated || log.empty() == (tw::FormatDataFile(table) == bytes));
    tw::SongTable unlogged;
    FUZZ_REQUIRE(tw::ParseDataFile(bytes, unlogged).Ok() && unlogged == table);

    tw::SongTable fromFile;
    tw::ReadLog fileLog;
    const tw::LoadResult fileResult = ReadThroughFile(bytes, fromFile, &fileLog);
    FUZZ_REQUIRE(fileResult.Ok());
    FUZZ_REQUIRE(fileResult.Value().truncated == truncated);
    FUZZ_REQUIRE(fromFile == table);
    FUZZ_REQUIRE(fileLog == log);

    // Blanks before the first item are skipped, so after enough of them the
    // input gives the same table, with the end of the reader's first chunk
    // within its first 256 bytes. Only for inputs that begin with byte 0
    // (so not with a blank or the end): reading the blanks is slow.
    if (size < 2 || data[0] != 0) return 0;
    const std::string blanks(ChunkSize - data[1], ' ');
    const tw::LoadResult chunked = ReadThroughFile(blanks + std::string(bytes), fromFile);
    FUZZ_REQUIRE(chunked.Ok());
    FUZZ_REQUIRE(chunked.Value().truncated == truncated);
    FUZZ_REQUIRE(fromFile == table);
    return 0;
}
