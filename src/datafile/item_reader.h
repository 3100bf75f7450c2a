// The data file read as a stream of items separated by commas and line
// ends, one item per table slot.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafile/data_file.h"
#include "datafile/read_log.h"
#include "datafile/song_table.h"

namespace tw {

// Bytes of the data file, either all in memory or read from an open file a
// chunk at a time, so that the reader never holds more of the file than the
// items it has taken.
class ByteSource {
public:
    // The bytes taken from the file at a time.
    static constexpr size_t ChunkSize = size_t{64} * 1024;

    explicit ByteSource(std::string_view bytes) : data_(bytes) {}
    // `eachChunk` sees every chunk the reader takes from the file; `check`
    // runs before each read of the file, also the reads ahead that look for
    // a carriage return, so that a long file can be given up on.
    explicit ByteSource(int fd, std::function<void(std::string_view)> eachChunk = {},
                        ReadCheck check = {})
        : fd_(fd), eachChunk_(std::move(eachChunk)), check_(std::move(check)) {}

    // The next byte, or -1 when no byte is left (or reading failed).
    int Peek() {
        if (pos_ == data_.size() && !Refill()) return -1;
        return static_cast<unsigned char>(data_[pos_]);
    }
    void Skip() {
        if (data_[pos_] == '\n') ++line_;
        if (data_[pos_] == '\r') sawReturn_ = true;
        ++pos_;
    }
    // The bytes from the next one to the end of those held, refilled when
    // none is: empty only when no byte is left.
    std::string_view Span() {
        if (pos_ == data_.size()) Refill();
        return data_.substr(pos_);
    }
    // Moves past the first `n` bytes of Span().
    void SkipSpan(size_t n);
    // How many bytes of Span() come before the first of `stops` (all of it
    // when none does). Asked again and again along a span, it still reads
    // each byte of it about once for each of the stops.
    size_t SpanBefore(std::string_view stops);
    // How many bytes the rest of the file holds before the first of
    // `stops`, and that byte (-1 when none follows): read ahead without
    // moving on.
    struct Ahead {
        std::uint64_t distance = 0;
        int found = -1;
    };
    Ahead LookAhead(std::string_view stops);

    // The line of the next byte, from 1, counted by line feeds.
    long long Line() const { return line_; }
    // errno of a failed read, 0 when none failed.
    int ReadError() const { return readError_; }

    // Asked at a line feed: true when line feeds end lines, that is when the
    // file holds line feeds and no carriage return at all before its end (a
    // byte 26 or its last byte). Decided at the first line feed met: by the
    // carriage returns already passed, or else by looking ahead for one.
    bool LineFeedsEndLines();

private:
    bool Refill();

    std::string_view data_;
    size_t pos_ = 0;
    int fd_ = -1;
    int readError_ = 0;
    std::vector<char> chunk_;
    // Where in data_ each byte was last found at or after the position
    // (data_.size(): nowhere); Unknown before the first search in data_.
    static constexpr size_t Unknown = SIZE_MAX;
    std::array<size_t, 256> nextAt_ = Filled(Unknown);
    std::function<void(std::string_view)> eachChunk_;
    ReadCheck check_;
    long long line_ = 1;
    bool sawReturn_ = false;
    static constexpr std::array<size_t, 256> Filled(size_t value) {
        std::array<size_t, 256> a{};
        a.fill(value);
        return a;
    }
    enum class LineEnds { Undecided, CarriageReturn, LineFeed } lineEnds_ = LineEnds::Undecided;
};

// Fills a fresh table from `in`: up to 88 items, and only the end test
// after the 88th, which tells whether the file holds more. With a log, it
// also notes every change that a save would make to the bytes read.
LoadResult ReadSongTable(ByteSource& in, SongTable& table, ReadLog* log = nullptr);

}  // namespace tw
