#include "app/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw {
namespace {

// 0, or the errno of the write that failed.
int WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would never end the loop: a full device.
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

int WriteOutputAndClose(int fd, const std::string& text, int status, std::ostream& err) {
    int error = WriteAll(fd, text);
    // close reports what a network file system could not write until then.
    if (::close(fd) != 0 && error == 0 && !(errno == EBADF && text.empty())) error = errno;
    if (error == 0) return status;
    err << "tunewright: write error: " << std::strerror(error) << "\n";
    return 2;
}

}  // namespace tw
