#include "datafile/item_reader.h"

#include <unistd.h>

#include <bitset>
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

// How an item ended: at a comma, at a line end, at the end of the file, or
// at other text that follows a closing quote and begins the next item.
enum class Ending { AtComma, AtLineEnd, AtEnd, AtText };

struct Reader {
    Reader(ByteSource& source, ReadLog* changes) : in(source), log(changes) {}

    ByteSource& in;
    ReadLog* log;
    bool atLineStart = true;  // the item begins a line: the file's first, or after a line end
    Ending lastEnding = Ending::AtLineEnd;
    std::bitset<static_cast<size_t>(ReadChange::EndMark) + 1> notedInItem;
    bool notedLinuxLineEnds = false;

    // Each change once per item, so a song that joins many lines is told once.
    void Note(ReadChange change, long long line) {
        if (!log || notedInItem.test(static_cast<size_t>(change))) return;
        notedInItem.set(static_cast<size_t>(change));
        log->push_back({change, line});
    }
    void NoteLinuxLineEnd(long long line) {
        if (notedLinuxLineEnds) return;
        notedLinuxLineEnds = true;
        Note(ReadChange::LinuxLineEnds, line);
    }
};

size_t SkipBlanks(ByteSource& in) {
    size_t skipped = 0;
    for (; Next(in) == Blank; ++skipped) in.Skip();
    return skipped;
}

// After a carriage return: a line feed right behind it belongs to it.
void SkipLineFeed(Reader& r, long long line) {
    if (Next(r.in) == LineFeed)
        r.in.Skip();
    else
        r.Note(ReadChange::BareReturn, line);
}

std::string ReadQuotedItem(Reader& r, Ending& ending) {
    ByteSource& in = r.in;
    const long long quoteLine = in.Line();
    std::string item;
    bool closed = false;
    in.Skip();  // the opening quote
    for (int b = Next(in); b != -1; b = Next(in)) {
        const long long line = in.Line();
        in.Skip();
        if (b == Quote) {
            closed = true;
            break;
        }
        if (b == 0)
            r.Note(ReadChange::NulBytes, line);
        else
            item += static_cast<char>(b);
    }
    const bool blanksAfter = SkipBlanks(in) > 0;
    const int b = Next(in);
    const long long line = in.Line();
    if (b == Comma) {
        in.Skip();
        ending = Ending::AtComma;
        r.Note(ReadChange::SplitAtComma, line);
    } else if (b == Return) {
        in.Skip();
        SkipLineFeed(r, line);
        ending = Ending::AtLineEnd;
    } else if (b == LineFeed && in.LineFeedsEndLines()) {
        in.Skip();
        ending = Ending::AtLineEnd;
        r.NoteLinuxLineEnd(line);
    } else {
        ending = b == -1 ? Ending::AtEnd : Ending::AtText;
    }
    if (blanksAfter && (ending == Ending::AtLineEnd || ending == Ending::AtEnd))
        r.Note(ReadChange::TrailingBlanks, line);
    // The quotes come back as written only when a save quotes the text again
    // and nothing follows it on the line (a line feed that does is told by
    // the next item, which drops it).
    if (!closed || !SaveQuotes(item) || (ending == Ending::AtText && b != LineFeed))
        r.Note(ReadChange::QuotedItem, quoteLine);
    return item;
}

// `blanks`: how many blanks before the item were skipped, from `startLine`.
std::string ReadUnquotedItem(Reader& r, Ending& ending, size_t blanks, long long startLine) {
    ByteSource& in = r.in;
    std::string item;
    bool afterLineFeed = false;
    ending = Ending::AtEnd;
    long long endLine = in.Line();
    for (int b = Next(in); b != -1; b = Next(in)) {
        endLine = in.Line();
        in.Skip();
        if (b == Comma) {
            ending = Ending::AtComma;
            r.Note(ReadChange::SplitAtComma, endLine);
            break;
        }
        if (b == LineFeed && in.LineFeedsEndLines()) {
            ending = Ending::AtLineEnd;
            r.NoteLinuxLineEnd(endLine);
            break;
        }
        if (b == Return && !afterLineFeed) {
            SkipLineFeed(r, endLine);
            ending = Ending::AtLineEnd;
            break;
        }
        afterLineFeed = b == LineFeed;
        if (b == LineFeed)
            r.Note(ReadChange::BareLineFeed, endLine);
        else if (b == Return)
            r.Note(ReadChange::BareReturn, endLine);
        else if (b == 0)
            r.Note(ReadChange::NulBytes, endLine);
        else
            item += static_cast<char>(b);
        endLine = in.Line();
    }
    const size_t first = item.find_first_not_of(" \t");
    if (first == std::string::npos) {
        // Nothing but blanks: they are the line's trailing blanks.
        if ((blanks > 0 || !item.empty()) && ending != Ending::AtComma)
            r.Note(ReadChange::TrailingBlanks, endLine);
        return {};
    }
    const size_t last = item.find_last_not_of(' ');
    std::string song = item.substr(first, last - first + 1);
    // A save puts a tab back before a song that begins with a double quote.
    if ((blanks > 0 || first > 0) && r.atLineStart &&
        WrittenSong(song) != std::string(blanks, ' ') + item.substr(0, first) + song)
        r.Note(ReadChange::LeadingBlanks, startLine);
    if (last + 1 < item.size() && ending != Ending::AtComma)
        r.Note(ReadChange::TrailingBlanks, endLine);
    return song;
}

// The end test made before each item: no byte left, or the next is 26.
bool AtEndOfItems(ByteSource& in) { return Next(in) == -1; }

std::string ReadItem(Reader& r) {
    r.notedInItem.reset();
    const long long startLine = r.in.Line();
    const size_t skipped = SkipBlanks(r.in);
    Ending ending = Ending::AtEnd;
    std::string item;
    if (Next(r.in) == Quote) {
        if (skipped > 0 && r.atLineStart) r.Note(ReadChange::LeadingBlanks, startLine);
        item = ReadQuotedItem(r, ending);
    } else {
        item = ReadUnquotedItem(r, ending, skipped, startLine);
    }
    r.atLineStart = ending == Ending::AtLineEnd;
    r.lastEnding = ending;
    return item;
}

}  // namespace

bool ByteSource::Refill() {
    if (fd_ < 0) return false;
    if (check_) check_();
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
    if (eachChunk_) eachChunk_(data_);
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
        if (check_) check_();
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

LoadResult ReadSongTable(ByteSource& in, SongTable& table, ReadLog* log) {
    table = SongTable{};
    Reader r(in, log);
    LoadedTable loaded;
    int count = 0;
    while (count < MaxSongs && !AtEndOfItems(in)) {
        loaded.songLine[++count] = in.Line();
        table.slot[count] = ReadItem(r);
    }
    // Whether an 89th item follows needs only the end test, so a huge file
    // is not read any further.
    const bool truncated = count == MaxSongs && !AtEndOfItems(in);
    loaded.truncated = truncated;
    r.notedInItem.reset();
    if (truncated) {
        r.Note(ReadChange::TooManySongs, in.Line());
    } else {
        if (count > 0 && r.lastEnding != Ending::AtLineEnd)
            r.Note(ReadChange::MissingLineEnd, in.Line());
        if (in.Peek() == EndMark) r.Note(ReadChange::EndMark, in.Line());
    }
    table.SongCount = static_cast<float>(count);
    if (in.ReadError()) return ErrorFromErrno(in.ReadError(), ErrorNumber::DeviceIOError);
    return loaded;
}

}  // namespace tw
