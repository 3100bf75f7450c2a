#include "platform/terminal_sender.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

#include <cerrno>
#include <utility>

#include "platform/nonblocking_write.h"
#include "platform/terminal_signals.h"

namespace tw {
namespace {

// The terminal's output on a file description of the program's own that
// never blocks. O_NONBLOCK set on standard output would be set for the shell
// and every program sharing the terminal, and stay set after a SIGKILL. A
// terminal the user may not open again (after su) is written through
// standard output, O_NONBLOCK set only for each write.
int OpenOutputWithoutBlocking() {
    const char* name = ttyname(STDOUT_FILENO);
    const int fd = name ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    return fd >= 0 ? fd : STDOUT_FILENO;
}

// The output line's speed in baud; 0 when the terminal reports none.
int LineBaud(int fd) {
    static constexpr std::pair<speed_t, int> speeds[] = {
        {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
        {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
        {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
        {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
        {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    termios t{};
    if (tcgetattr(fd, &t) != 0) return 0;
    const speed_t speed = cfgetospeed(&t);
    for (const auto& [code, baud] : speeds)
        if (code == speed) return baud;
    return 0;
}

// Linux numbers the devices of pseudo-terminals (the /dev/pts ones) with
// majors 136 to 143. Their output queue stays empty however much their
// reader has not taken, so asking it tells nothing.
bool IsPseudoTerminal(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
           major(st.st_rdev) <= 143;
}

}  // namespace

void TerminalSender::Open() {
    fd_ = OpenOutputWithoutBlocking();
    ownDescription_ = fd_ != STDOUT_FILENO;
    queueTells_ = !IsPseudoTerminal(fd_);
    MeasureLine();
}

void TerminalSender::MeasureLine() { line_.SetSpeed(LineBaud(fd_)); }

void TerminalSender::Send(const std::string& bytes) {
    if (!InForeground(STDIN_FILENO)) return;
    unsent_ += bytes;
    SendUnsent();
}

void TerminalSender::SendUnsent() {
    size_t done = 0;
    size_t written = 0;
    while (done < unsent_.size()) {
        // The program's own description never blocks: no flags to set first.
        const char* from = unsent_.data() + done;
        const size_t count = unsent_.size() - done;
        const ssize_t n = ownDescription_ ? write(fd_, from, count) : WriteNow(fd_, from, count);
        if (n > 0) {
            done += static_cast<size_t>(n);
            written += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else {
            done = unsent_.size();  // the terminal is gone; nothing more can be shown
        }
    }
    unsent_.erase(0, done);
    if (written > 0) line_.Sent(written, clock_.Now());
}

bool TerminalSender::FlushUnsent() {
    const bool sent =
        InForeground(STDIN_FILENO) && WriteWithoutBlocking(fd_, unsent_, StalledOutput);
    unsent_.clear();
    return sent;
}

// Once the line has carried all but a little of what it was given; a frame
// already owed to a line that was behind also waits for a burst of keys to
// pause.
Seconds TerminalSender::FrameAt(bool owed) const {
    int queued = 0;
    if (queueTells_ && ioctl(fd_, TIOCOUTQ, &queued) != 0) queued = 0;
    return owed ? line_.DrawAt(queued, clock_.Now()) : line_.RoomAt(queued, clock_.Now());
}

void TerminalSender::Close() {
    if (fd_ != STDOUT_FILENO) close(fd_);
}

}  // namespace tw
