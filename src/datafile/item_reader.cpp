#include "datafile/item_reader.h"

#include <unistd.h>

#include <cerrno>

#include "datafile/drives.h"

namespace tw {
namespace {

constexpr int LineFeed = 10, Return = 13, EndMark = 26, Blank = 32, Quote = 34, Comma = 44;
constexpr size_t ChunkSize = size_t{64} * 1024;

// The next byte, with a byte 26 taken as the end: nothing after it is read.
int Next(ByteSource& in) {
    int b = in.Peek();
    return b == EndMark ? -1 : b;
}

void SkipBlanks(ByteSource& in) {
    while (Next(in) == Blank) in.Skip();
}

// After a carriage return: a line feed right behind it belongs to it.
void SkipLineFeed(ByteSource& in) {
    if (Next(in) == LineFeed) in.Skip();
}

std::string ReadQuotedItem(ByteSource& in) {
    std::string item;
    in.Skip();  // the opening quote
    for (int b = Next(in); b != -1; b = Next(in)) {
        in.Skip();
        if (b == Quote) break;
        if (b != 0) item += static_cast<char>(b);
    }
    SkipBlanks(in);
    int b = Next(in);
    if (b == Comma) {
        in.Skip();
    } else if (b == Return) {
        in.Skip();
        SkipLineFeed(in);
    } else if (b == LineFeed && in.LineFeedsEndLines()) {
        in.Skip();
    }
    return item;
}

std::string ReadUnquotedItem(ByteSource& in) {
    std::string item;
    bool afterLineFeed = false;
    for (int b = Next(in); b != -1; b = Next(in)) {
        in.Skip();
        if (b == Comma) break;
        if (b == LineFeed && in.LineFeedsEndLines()) break;
        if (b == Return && !afterLineFeed) {
            SkipLineFeed(in);
            break;
        }
        afterLineFeed = b == LineFeed;
        if (b != LineFeed && b != Return && b != 0) item += static_cast<char>(b);
    }
    size_t first = item.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    size_t last = item.find_last_not_of(' ');
    return item.substr(first, last - first + 1);
}

}  // namespace

bool ByteSource::Refill() {
    if (fd_ < 0) return false;
    chunk_.resize(ChunkSize);
    ssize_t n = 0;
    do {
        n = read(fd_, chunk_.data(), chunk_.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (n < 0) readError_ = errno;
        fd_ = -1;
        return false;
    }
    data_ = std::string_view(chunk_.data(), static_cast<size_t>(n));
    pos_ = 0;
    return true;
}

bool ByteSource::LineFeedsEndLines() {
    if (lineEnds_ == LineEnds::Undecided)
        lineEnds_ = sawReturn_ || ReturnAhead() ? LineEnds::CarriageReturn : LineEnds::LineFeed;
    return lineEnds_ == LineEnds::LineFeed;
}

bool ByteSource::ReturnAhead() {
    for (size_t i = pos_; i < data_.size(); ++i) {
        if (data_[i] == '\r') return true;
        if (data_[i] == '\x1a') return false;
    }
    if (fd_ < 0) return false;
    // The rest of the file, read past the chunk held without moving on in it.
    off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        readError_ = errno;
        return false;
    }
    std::vector<char> ahead(ChunkSize);
    for (;;) {
        const ssize_t n = pread(fd_, ahead.data(), ahead.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError_ = errno;
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (ahead[i] == '\r') return true;
            if (ahead[i] == '\x1a') return false;
        }
        at += n;
    }
}

bool AtEndOfItems(ByteSource& in) { return Next(in) == -1; }

std::string ReadItem(ByteSource& in) {
    SkipBlanks(in);
    return Next(in) == Quote ? ReadQuotedItem(in) : ReadUnquotedItem(in);
}

LoadResult ReadSongTable(ByteSource& in, SongTable& table) {
    table = SongTable{};
    int count = 0;
    while (count < MaxSongs && !AtEndOfItems(in)) table.slot[++count] = ReadItem(in);
    // Whether an 89th item follows needs only the end test, so a huge file
    // is not read any further.
    const bool truncated = count == MaxSongs && !AtEndOfItems(in);
    table.SongCount = static_cast<float>(count);
    if (in.ReadError()) return ErrorFromErrno(in.ReadError(), ErrorNumber::DeviceIOError);
    return LoadedTable{truncated, {}};
}

}  // namespace tw
