/*
 * Checks on real descriptors that output which cannot be written turns the command's status into 2
 * with a message, while empty output keeps the status and prints nothing.
 */
#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/standard_output.h"

namespace tw::test {
namespace {

// A descriptor number that is open to nothing.
int ClosedFd() {
    // The number stays closed only until the next open or dup, which may hand it out again.
    const int fd = ::dup(STDERR_FILENO);
    ::close(fd);
    return fd;
}

TEST(StandardOutput, AFailedWriteOrCloseEndsWithStatus2) {
    struct Case {
        const char* what;
        int fd;
        std::string text;
        int status;  // the command's status, then the one to end with
        int wantStatus;
        std::string wantErr;
    };
    // Entries are evaluated in order, so both opens of /dev/full precede ClosedFd; one after it
    // could reuse the freed number.
    const Case cases[] = {
        {"full device", ::open("/dev/full", O_WRONLY), "1\tSONG1\tDawn\n", 1, 2,
         "tunewright: write error: No space left on device\n"},
        {"full device, nothing to write", ::open("/dev/full", O_WRONLY), "", 1, 1, ""},
        {"closed output", ClosedFd(), "usage\n", 0, 2,
         "tunewright: write error: Bad file descriptor\n"},
        {"closed output, nothing to write", ClosedFd(), "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(WriteOutputAndClose(c.fd, c.text, c.status, err), c.wantStatus) << c.what;
        EXPECT_EQ(err.str(), c.wantErr) << c.what;
    }
}

}  // namespace
}  // namespace tw::test
