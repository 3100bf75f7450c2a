#include "datafile/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "datafile/drives.h"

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

// Creates a new, empty temporary file in `dir`; returns its descriptor.
int CreateTemporary(const std::string& dir, std::string& tempPath) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = dir + "/.tunewright-" + std::to_string(getpid()) + "-" +
                   std::to_string(++counter) + ".tmp";
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The bytes are on the disk once the directory entry of the rename is too.
void SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // some file systems cannot sync a directory; the file itself is synced
    close(fd);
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

    std::string dir = DirectoryOf(target);
    std::string temp;
    int fd = CreateTemporary(dir, temp);
    if (fd < 0) return ErrorFromErrno(errno, ErrorNumber::PathFileAccessError);

    auto fail = [&](int e) {
        const ErrorNumber number = ErrorFromErrno(e, ErrorNumber::DeviceIOError);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return number;
    };
    if (exists) {
        if (old.st_uid != geteuid() || old.st_gid != getegid())
            (void)!fchown(fd, old.st_uid, old.st_gid);  // only root can give a file away
        if (fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
    }
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) return fail(errno);
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    SyncDirectory(dir);
    return {};
}

}  // namespace tw
