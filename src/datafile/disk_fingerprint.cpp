#include "datafile/disk_fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "datafile/open_file.h"

namespace tw {
namespace {

// Bytes are hashed a block at a time, whatever pieces they came in.
constexpr std::size_t BlockSize = std::size_t{64} * 1024;
constexpr std::uint64_t Prime = 1099511628211u;  // FNV-1a's

}  // namespace

void ByteHash::Add(std::string_view bytes) {
    length_ += bytes.size();
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), BlockSize - block_.size());
        block_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (block_.size() == BlockSize) FlushBlock();
    }
}

void ByteHash::FlushBlock() {
    hash_ = (hash_ ^ std::hash<std::string_view>{}(block_)) * Prime;
    block_.clear();
}

std::uint64_t ByteHash::Value() const {
    return ((hash_ ^ std::hash<std::string_view>{}(block_)) * Prime) ^ length_;
}

DiskFingerprint FingerprintOf(std::string_view bytes) {
    ByteHash hash;
    hash.Add(bytes);
    return {hash.Value(), bytes.size(), bytes.size()};
}

DiskState CompareWithDisk(const std::string& hostPath, const DiskFingerprint& fingerprint,
                          const ReadCheck& check) {
    const OpenFile file{open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    const int fd = file.fd;
    if (fd < 0) return errno == ENOENT ? DiskState::Gone : DiskState::AsLastSeen;
    struct stat st {};
    DiskState state = DiskState::AsLastSeen;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Not a file to read: the save itself tells what is wrong with it.
    } else if (static_cast<std::uint64_t>(st.st_size) != fingerprint.size) {
        state = DiskState::Changed;
    } else {
        ByteHash hash;
        std::vector<char> chunk(BlockSize);
        bool readFailed = false;
        while (hash.Length() < fingerprint.length) {
            if (check) check();
            const std::size_t want = static_cast<std::size_t>(
                std::min<std::uint64_t>(chunk.size(), fingerprint.length - hash.Length()));
            const ssize_t n = read(fd, chunk.data(), want);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                readFailed = n < 0;
                break;
            }
            hash.Add(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        }
        if (!readFailed &&
            (hash.Length() != fingerprint.length || hash.Value() != fingerprint.hash))
            state = DiskState::Changed;
    }
    return state;
}

}  // namespace tw
