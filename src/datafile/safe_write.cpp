#include "datafile/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "datafile/drives.h"
#include "datafile/open_file.h"

namespace tw {
namespace {

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links from `path` to the file they lead to, which need not
// exist yet (a dangling link names the file to create).
Result<std::string> FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            return ErrorFromErrno(errno, ErrorNumber::PathNotFound);
        }
        if (!S_ISLNK(st.st_mode)) return path;
        char target[PATH_MAX];
        ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n < 0 || n == static_cast<ssize_t>(sizeof target))
            return ErrorFromErrno(n < 0 ? errno : ENAMETOOLONG, ErrorNumber::PathNotFound);
        std::string next(target, static_cast<size_t>(n));
        if (next.front() != '/') next.insert(0, DirectoryOf(path) + "/");
        path = std::move(next);
    }
    return ErrorNumber::PathNotFound;  // a loop of links
}

constexpr std::string_view TemporaryPrefix = ".tunewright-", TemporarySuffix = ".tmp";

// Creates a new, empty temporary file in `dir`; returns its descriptor.
int CreateTemporary(const std::string& dir, std::string& tempPath) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = dir + "/" + std::string(TemporaryPrefix) + std::to_string(getpid()) + "-" +
                   std::to_string(++counter) + std::string(TemporarySuffix);
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process of a temporary file's name (.tunewright-<pid>-<n>.tmp), or
// nothing for any other name.
std::optional<pid_t> TemporaryFileProcess(std::string_view name) {
    if (name.size() <= TemporaryPrefix.size() + TemporarySuffix.size() ||
        name.substr(0, TemporaryPrefix.size()) != TemporaryPrefix ||
        name.substr(name.size() - TemporarySuffix.size()) != TemporarySuffix)
        return std::nullopt;
    name.remove_prefix(TemporaryPrefix.size());
    name.remove_suffix(TemporarySuffix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || !AllDigits(name.substr(0, dash)) ||
        !AllDigits(name.substr(dash + 1)) || dash > 9)
        return std::nullopt;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
    if (pid <= 0) return std::nullopt;
    return pid;
}

// A save that was killed leaves its temporary file behind. Those of
// processes that no longer exist are removed; nothing else ever is.
void RemoveLeftoverTemporaries(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const std::optional<pid_t> pid = TemporaryFileProcess(e->d_name);
        if (!pid || *pid == getpid()) continue;
        if (getpgid(*pid) >= 0 || errno != ESRCH) continue;  // its process lives
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
    closedir(d);
}

// The rename is on the disk once the directory is. A directory that cannot
// be opened for reading, or whose file system cannot sync one (EINVAL),
// is left as it is; the file itself has been synced.
Result<void> SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    if (!synced) return ErrorNumber::DeviceIOError;
    return {};
}

// The most of an old file that an in-place save holds in memory.
constexpr off_t MaxHeldBytes = off_t{64} << 20;

bool ReadWhole(int fd, off_t size, std::string& bytes) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(got + 4096);  // it grew since fstat
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// Makes `bytes` the content of the open file, from its start, on the disk.
bool WriteFromStart(int fd, std::string_view bytes) {
    return lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) &&
           ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
}

// Writes the file where it stands, for a file that a rename would not keep:
// one with other names, one whose owner this user cannot give a new file,
// one in a directory that takes no new file. This is not atomic, so the
// old bytes are held and written back when any step fails.
Result<void> WriteInPlace(const std::string& target, std::string_view bytes) {
    const OpenFile file{open(target.c_str(), O_RDWR | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0) return ErrorFromErrno(errno, ErrorNumber::PathFileAccessError);
    struct stat st {};
    if (fstat(fd, &st) != 0) return ErrorFromErrno(errno, ErrorNumber::DeviceIOError);
    if (!S_ISREG(st.st_mode)) return ErrorNumber::PathFileAccessError;
    if (st.st_size > MaxHeldBytes) return ErrorNumber::OutOfMemory;
    std::string old;
    if (!ReadWhole(fd, st.st_size, old)) return ErrorFromErrno(errno, ErrorNumber::DeviceIOError);
    if (!WriteFromStart(fd, bytes)) {
        const int e = errno;
        (void)WriteFromStart(fd, old);  // the best that can be done
        return ErrorFromErrno(e, ErrorNumber::DeviceIOError);
    }
    return {};  // the bytes are on the disk: fsync said so
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

Result<void> ReplaceFileContent(const std::string& hostPath, std::string_view bytes) {
    const Result<std::string> followed = FollowLinks(hostPath);
    if (!followed.Ok()) return followed.Error();
    const std::string& target = followed.Value();

    struct stat old {};
    bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return ErrorFromErrno(errno, ErrorNumber::PathNotFound);
    if (exists) {
        if (!S_ISREG(old.st_mode)) return ErrorNumber::PathFileAccessError;
        // The rename needs only the directory's permission, so the file's own
        // is checked here; root passes access(), so its bits decide for it.
        if (access(target.c_str(), W_OK) != 0)
            return ErrorFromErrno(errno, ErrorNumber::PathFileAccessError);
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return ErrorNumber::PathFileAccessError;
    }

    const std::string dir = DirectoryOf(target);
    RemoveLeftoverTemporaries(dir);
    // A rename would leave the file's other names with the old bytes.
    if (exists && old.st_nlink > 1) return WriteInPlace(target, bytes);
    std::string temp;
    int fd = CreateTemporary(dir, temp);
    if (fd < 0) {
        if (exists) return WriteInPlace(target, bytes);  // the file itself may be written
        return ErrorFromErrno(errno, ErrorNumber::PathFileAccessError);
    }

    auto fail = [&](int e) {
        const ErrorNumber number = ErrorFromErrno(e, ErrorNumber::DeviceIOError);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return number;
    };
    if (exists) {
        // Only root can give a file away: anyone else keeps the owner by
        // writing the file itself.
        if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
            fchown(fd, old.st_uid, old.st_gid) != 0) {
            fail(errno);
            return WriteInPlace(target, bytes);
        }
        if (fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
    }
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) return fail(errno);
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    return SyncDirectory(dir);
}

}  // namespace tw
