/*
 * Sends bytes through repeated non-blocking writes, with poll() doing the waiting in between, so
 * that a full terminal holds the caller for a bounded time at each stall.
 */
#include "platform/nonblocking_write.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>

namespace tw {

ssize_t WriteNow(int fd, const void* bytes, std::size_t count) {
    const int flags = fcntl(fd, F_GETFL);
    const bool setHere = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (setHere) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = write(fd, bytes, count);
    // The fcntl() that restores the flags may change errno, which the caller needs from write().
    const int error = errno;
    if (setHere) fcntl(fd, F_SETFL, flags);
    errno = error;
    return n;
}

bool WriteWithoutBlocking(int fd, std::string_view bytes, Seconds patience) {
    // A blocked SIGTTOU lets a background job's write through instead of
    // stopping the job.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ttou, &before);
    // Rounded up, since a patience of 0.0004 s cut to 0 ms would make poll() return at once.
    const int waitMs = static_cast<int>(std::ceil(patience * 1000));
    bool written = true;
    while (!bytes.empty()) {
        const ssize_t n = WriteNow(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd p{fd, POLLOUT, 0};
        // Each poll() gets the full patience again, so it limits one stall, not the whole write.
        if (n < 0 && errno == EAGAIN && poll(&p, 1, waitMs) > 0) continue;
        written = false;  // taken nothing for that long, or gone
        break;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written;
}

}  // namespace tw
