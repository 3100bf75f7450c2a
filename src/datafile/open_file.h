// A file descriptor that is closed however the code holding it is left,
// also when a read check ends the program in the middle of a read.
#pragma once

#include <unistd.h>

namespace tw {

struct OpenFile {
    explicit OpenFile(int openedFd) : fd(openedFd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
    const int fd;
};

}  // namespace tw
