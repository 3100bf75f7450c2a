#include "app/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/write_all.h"

namespace tw {
int WriteOutputAndClose(int fd, const std::string& text, int status, std::ostream& err) {
    int error = WriteAll(fd, text) ? 0 : errno;
    // close reports what a network file system could not write until then.
    if (::close(fd) != 0 && error == 0 && !(errno == EBADF && text.empty())) error = errno;
    if (error == 0) return status;
    err << "tunewright: write error: " << std::strerror(error) << "\n";
    return 2;
}

}  // namespace tw
