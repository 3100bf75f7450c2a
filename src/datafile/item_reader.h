// The data file read as a stream of items separated by commas and line
// ends, one item per table slot.
#pragma once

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
    // True when a carriage return stands at or after the current position,
    // before the end; the position does not move.
    bool ReturnAhead();

    std::string_view data_;
    size_t pos_ = 0;
    int fd_ = -1;
    int readError_ = 0;
    std::vector<char> chunk_;
    std::function<void(std::string_view)> eachChunk_;
    ReadCheck check_;
    long long line_ = 1;
    bool sawReturn_ = false;
    enum class LineEnds { Undecided, CarriageReturn, LineFeed } lineEnds_ = LineEnds::Undecided;
};

// Fills a fresh table from `in`: up to 88 items, and only the end test
// after the 88th, which tells whether the file holds more. With a log, it
// also notes every change that a save would make to the bytes read.
LoadResult ReadSongTable(ByteSource& in, SongTable& table, ReadLog* log = nullptr);

}  // namespace tw
