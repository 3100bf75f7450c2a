/*
 * Takes advisory locks on whole open files and tells whether a path still names a locked one.
 * LockWholeFile polls TryLockWholeFile, for which EAGAIN means held elsewhere, worth another try.
 * StillNamedBy belongs after the lock, since the file may be replaced during the wait.
 */
#include "datafile/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace tw {
namespace {

constexpr std::chrono::milliseconds LockWait{2000}, LockPoll{10};

bool SetLock(int fd, LockKind kind) {
    // The zeroed l_pid is required: F_OFD_SETLK refuses any other value with EINVAL.
    struct flock lock {};
    lock.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;  // l_start and l_len 0: the whole file, however it grows
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

bool TryLockWholeFile(int fd, LockKind kind) {
    if (SetLock(fd, kind)) return true;
    if (errno == EACCES) errno = EAGAIN;  // another holder, as some systems say it
    return false;
}

bool LockWholeFile(int fd, LockKind kind, const ReadCheck& check) {
    // A steady clock keeps the wait at 2 s when the system time is set.
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        if (TryLockWholeFile(fd, kind)) return true;
        if (errno != EAGAIN) return true;  // no locks here (ENOLCK, EINVAL, ...)
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (check) check();
        const timespec pause{0, std::chrono::nanoseconds(LockPoll).count()};
        nanosleep(&pause, nullptr);
    }
}

bool StillNamedBy(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    // Device and inode together identify a file; a path that is gone gives false.
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace tw
