/*
 * Records what a file held as a chained block hash with lengths and an optional stat stamp, and
 * later tells whether the file still holds it. Bytes from memory and from descriptors go through
 * the same ByteHash, so their fingerprints can be compared with each other. A comparison goes from
 * cheap to costly: size, then stamp, then the bytes. A stamp is only recorded once it has settled,
 * so a fingerprint without one is normal and just costs a read.
 */
#include "datafile/disk_fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "console/content_hash.h"
#include "datafile/open_file.h"

namespace tw {
namespace {

// Bytes are hashed a block at a time, whatever pieces they came in.
constexpr std::size_t BlockSize = std::size_t{64} * 1024;

}  // namespace

// Block boundaries depend only on the position in the stream. Pieces of 40 and 60 KiB fill one 64
// KiB block with 40 + 24 and leave 36 KiB in block_; a single 100 KiB piece hashes 64 KiB in place
// and leaves the same 36.
void ByteHash::Add(std::string_view bytes) {
    length_ += bytes.size();
    while (!bytes.empty()) {
        // Whole blocks are hashed where they stand, not copied first.
        if (block_.empty() && bytes.size() >= BlockSize) {
            HashBlock(bytes.substr(0, BlockSize));
            bytes.remove_prefix(BlockSize);
            continue;
        }
        const std::size_t take = std::min(bytes.size(), BlockSize - block_.size());
        block_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        // A full block is flushed at once, so block_ is always shorter than BlockSize between
        // calls and the room computed above is never zero.
        if (block_.size() == BlockSize) FlushBlock();
    }
}

void ByteHash::HashBlock(std::string_view block) { hash_ = HashStep(hash_, HashBytes(block)); }

void ByteHash::FlushBlock() {
    HashBlock(block_);
    block_.clear();
}

// The unfinished block is hashed without being flushed, so more bytes may be added after asking
// for a value.
std::uint64_t ByteHash::Value() const { return HashStep(hash_, HashBytes(block_)) ^ length_; }

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * NsPerSecond + time.tv_nsec;
}

// How long the tick of a clock that gave `timeNs` may last, and a margin.
std::int64_t SettleTime(std::int64_t timeNs) {
    // A time ending in .000000000 s waits 3 s, one ending in .300000000 s waits 1 s, and one
    // ending in .123456789 s waits 100 ms.
    const std::int64_t fraction = timeNs % NsPerSecond;
    if (fraction == 0) return 3 * NsPerSecond;
    if (fraction % (NsPerSecond / 10) == 0) return NsPerSecond;
    return NsPerSecond / 10;
}

}  // namespace

FileStamp StampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
}

bool StampSettled(const FileStamp& stamp, std::int64_t nowNs) {
    const std::int64_t last = std::max(stamp.modified, stamp.changed);
    // The two times may differ in fineness, so the coarser one sets the wait, counted from the
    // later of them.
    const std::int64_t wait = std::max(SettleTime(stamp.modified), SettleTime(stamp.changed));
    return nowNs - last > wait;
}

std::int64_t WallClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<FileStamp> SettledStampOf(const struct stat& st, std::int64_t takenNs) {
    const FileStamp stamp = StampOf(st);
    if (!StampSettled(stamp, takenNs)) return std::nullopt;
    return stamp;
}

DiskFingerprint FingerprintOf(const BytePieces& bytes) {
    ByteHash hash;
    for (const std::string_view piece : bytes) hash.Add(piece);
    // The bytes are the whole content, so length and size agree. With no stat at hand there is no
    // stamp, and the first comparison has to read the file.
    return {hash.Value(), hash.Length(), hash.Length(), std::nullopt};
}

namespace {

// Hashes the first `limit` bytes of `fd` (fewer when it ends before); false
// when a read fails.
bool HashContent(int fd, std::uint64_t limit, ByteHash& hash, const ReadCheck& check) {
    std::vector<char> chunk(16 * BlockSize);
    off_t at = 0;
    while (hash.Length() < limit) {
        if (check) check();
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), limit - hash.Length()));
        // Reading at an explicit offset starts from the beginning wherever the descriptor's
        // position stands, and leaves that position alone.
        const ssize_t n = pread(fd, chunk.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // An early end is no failure here: callers that care compare hash.Length() with the limit
        // they gave.
        if (n == 0) break;
        hash.Add(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        at += n;
    }
    return true;
}

}  // namespace

namespace {

// CompareWithOpenFile, giving the file's stamp, taken before its bytes were
// read, in `readStamp` when they were read and found the same.
DiskState CompareStamped(int fd, const DiskFingerprint& fingerprint, const ReadCheck& check,
                         std::optional<FileStamp>& readStamp) {
    struct stat st {};
    const std::int64_t statTime = WallClockNs();
    // Not a file to read: the save itself tells what is wrong with it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return DiskState::AsLastSeen;
    // The hash may cover only the start of the file, so the whole size is what shows growth past
    // that part.
    if (static_cast<std::uint64_t>(st.st_size) != fingerprint.size) return DiskState::Changed;
    // Another stamp does not prove a change, since the same bytes may have been written again; the
    // content then decides.
    if (fingerprint.stamp && *fingerprint.stamp == StampOf(st)) return DiskState::AsLastSeen;
    ByteHash hash;
    if (!HashContent(fd, fingerprint.length, hash, check)) return DiskState::AsLastSeen;
    // The length falls short when the file shrank between the fstat and the read.
    if (hash.Length() != fingerprint.length || hash.Value() != fingerprint.hash)
        return DiskState::Changed;
    readStamp = SettledStampOf(st, statTime);
    return DiskState::AsLastSeen;
}

}  // namespace

DiskState CompareWithDisk(const std::string& hostPath, DiskFingerprint& fingerprint,
                          const ReadCheck& check) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the regular file test
    // then turns it away.
    const OpenFile file{open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return errno == ENOENT ? DiskState::Gone : DiskState::AsLastSeen;
    std::optional<FileStamp> readStamp;
    const DiskState state = CompareStamped(file.fd, fingerprint, check, readStamp);
    // Without a new settled stamp the old one stays: it either just matched or merely fails to
    // match again.
    if (readStamp) fingerprint.stamp = readStamp;
    return state;
}

DiskState CompareWithOpenFile(int fd, const DiskFingerprint& fingerprint, const ReadCheck& check) {
    std::optional<FileStamp> unused;
    return CompareStamped(fd, fingerprint, check, unused);
}

DiskState CompareWithBytes(std::string_view bytes, const DiskFingerprint& fingerprint) {
    // A recorded length beyond the size could not be hashed in full, as substr would quietly cut
    // it short.
    if (bytes.size() != fingerprint.size || fingerprint.length > bytes.size())
        return DiskState::Changed;
    ByteHash hash;
    hash.Add(bytes.substr(0, fingerprint.length));
    return hash.Value() == fingerprint.hash ? DiskState::AsLastSeen : DiskState::Changed;
}

std::optional<DiskFingerprint> FingerprintOfFile(const std::string& hostPath,
                                                 const ReadCheck& check) {
    const OpenFile file{open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st {};
    const std::int64_t statTime = WallClockNs();
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    ByteHash hash;
    if (!HashContent(file.fd, size, hash, check)) return std::nullopt;
    // The length is what was really read, while size and stamp come from the stat before it.
    return DiskFingerprint{hash.Value(), hash.Length(), size, SettledStampOf(st, statTime)};
}

}  // namespace tw
