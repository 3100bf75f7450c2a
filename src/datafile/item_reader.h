// The data file read as a stream of items separated by commas and line
// ends, one item per table slot.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafile/data_file.h"
#include "datafile/song_table.h"

namespace tw {

// Bytes of the data file, either all in memory or read from an open file a
// chunk at a time, so that the reader never holds more of the file than the
// items it has taken.
class ByteSource {
public:
    explicit ByteSource(std::string_view bytes) : data_(bytes) {}
    // `eachChunk` sees every chunk as it is read from the file.
    explicit ByteSource(int fd, std::function<void(std::string_view)> eachChunk = {})
        : fd_(fd), eachChunk_(std::move(eachChunk)) {}

    // The next byte, or -1 when no byte is left (or reading failed).
    int Peek() {
        if (pos_ == data_.size() && !Refill()) return -1;
        return static_cast<unsigned char>(data_[pos_]);
    }
    void Skip() { ++pos_; }
    // errno of a failed read, 0 when none failed.
    int ReadError() const { return readError_; }

private:
    bool Refill();

    std::string_view data_;
    size_t pos_ = 0;
    int fd_ = -1;
    int readError_ = 0;
    std::vector<char> chunk_;
    std::function<void(std::string_view)> eachChunk_;
};

// The end test made before each item: no byte left, or the next is 26.
bool AtEndOfItems(ByteSource& in);
// Reads one item from the current position.
std::string ReadItem(ByteSource& in);
// Fills a fresh table from `in`: up to 88 items, and only the end test
// after the 88th, which tells whether the file holds more.
LoadResult ReadSongTable(ByteSource& in, SongTable& table);

}  // namespace tw
