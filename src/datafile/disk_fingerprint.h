// What the data file held when it was last loaded or saved, so that a save
// can tell whether another program has changed the file since.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace tw {

// Run between the chunks of a long read of a file, so that the program can
// still be ended from outside while it reads: the program's check throws
// ProgramExit when it is to end. Empty: nothing is checked.
using ReadCheck = std::function<void()>;

// Bytes given as pieces that stand elsewhere, in their order.
using BytePieces = std::vector<std::string_view>;

// A hash of a byte stream fed in pieces of any size: the same bytes give
// the same hash however they were cut.
class ByteHash {
public:
    void Add(std::string_view bytes);
    [[nodiscard]] std::uint64_t Value() const;
    [[nodiscard]] std::uint64_t Length() const { return length_; }

private:
    void HashBlock(std::string_view block);
    void FlushBlock();

    std::string block_;
    std::uint64_t hash_ = 0;
    std::uint64_t length_ = 0;
};

// What stat tells of a file that any write or replacement of it changes:
// the same stamp later means the same bytes, once the stamp has settled.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // mtime and ctime, ns since the epoch

    bool operator==(const FileStamp&) const = default;
};

[[nodiscard]] FileStamp StampOf(const struct stat& st);
// True when a write after `nowNs` must give the file another stamp: its
// times then come from a later tick of the file system's clock than its
// last change. A change within that same tick would keep the stamp, so
// until the tick is over only the bytes tell. How long a tick may be shows
// in the times themselves: whole seconds (FAT's tick is two) wait 3 s,
// tenths 1 s, finer times 100 ms (a kernel's coarse clock ticks every 10 ms
// at most).
[[nodiscard]] bool StampSettled(const FileStamp& stamp, std::int64_t nowNs);
// The time of day, in ns since the epoch, as file times count it.
[[nodiscard]] std::int64_t WallClockNs();
// The stamp of `st` when it had settled at `takenNs`, the time just before
// the stat was taken (a later time would let a write made between the two
// keep the stamp); nothing otherwise.
[[nodiscard]] std::optional<FileStamp> SettledStampOf(const struct stat& st, std::int64_t takenNs);

struct DiskFingerprint {
    std::uint64_t hash = 0;    // of the file's first `length` bytes
    std::uint64_t length = 0;  // the bytes a load read, or all that a save wrote
    std::uint64_t size = 0;    // the file's whole size then
    // The file's stamp, taken before its bytes were read, when it had
    // settled: a file that still has it needs no reading to be told the same.
    std::optional<FileStamp> stamp;

    // The same bytes recorded, whether or not a stamp came with them.
    bool operator==(const DiskFingerprint& other) const {
        return hash == other.hash && length == other.length && size == other.size;
    }
};

// The fingerprint of a file that holds exactly `bytes`.
[[nodiscard]] DiskFingerprint FingerprintOf(const BytePieces& bytes);

enum class DiskState {
    AsLastSeen,  // it holds the bytes of the fingerprint, or cannot be read to tell
    Changed,     // another size or other bytes
    Gone,        // no file of that name any more
};

// Compares host file `hostPath` with `fingerprint`, reading no further
// than the fingerprint's length, and nothing when it still has the
// fingerprint's stamp; `check` runs between the chunks read. When its bytes
// were read and are the same, the fingerprint takes the file's stamp (when
// settled), so that the next comparison need not read them again.
[[nodiscard]] DiskState CompareWithDisk(const std::string& hostPath, DiskFingerprint& fingerprint,
                                        const ReadCheck& check);
// The same on a file already open as `fd`, read from its start, leaving
// the fingerprint as it is.
[[nodiscard]] DiskState CompareWithOpenFile(int fd, const DiskFingerprint& fingerprint,
                                            const ReadCheck& check);
// The same on bytes already read (from a file inside a disk image).
[[nodiscard]] DiskState CompareWithBytes(std::string_view bytes,
                                         const DiskFingerprint& fingerprint);
// The fingerprint of all that host file `hostPath` holds now, with its
// stamp when settled; nothing when it cannot be read.
[[nodiscard]] std::optional<DiskFingerprint> FingerprintOfFile(const std::string& hostPath,
                                                               const ReadCheck& check);

}  // namespace tw
