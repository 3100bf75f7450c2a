#include "platform/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/nonblocking_write.h"

namespace tw {
namespace {

// Every signal whose default ends the program and that comes from outside
// (SIGQUIT too: the keyboard is raw), so that each one lets the program
// keep its unsaved changes; window size changes; and a stop from outside
// (SIGTSTP) and the continue after any stop: the terminal is given back and
// taken again between two keys.
constexpr int HeldSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,  SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPWR,  SIGWINCH, SIGTSTP, SIGCONT};
// Signals of the program's own faults, which end it at once with no chance
// to save: the terminal is restored and the signal raised again.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t suspendAsked = 0;
volatile sig_atomic_t continued = 0;

// What a crash restores; filled in before the handlers are installed.
int crashInputFd = -1;
termios crashModes;
// The bytes a crash writes. SetCrashReset fills the copy not in use and then
// points crashWrite at it in one store, so that a crash at any moment, on any
// thread, writes one whole copy or nothing; the pointer is lock-free, so the
// handler may read it.
struct CrashWrite {
    int outputFd = -1;
    size_t count = 0;
    char bytes[256] = {};
};
CrashWrite crashWrites[2];

// The program's process group, asked once: nothing in it moves to another
// (no setpgid, no setsid), and a parent can move it only before exec.
const pid_t ownGroup = getpgrp();
std::atomic<const CrashWrite*> crashWrite{nullptr};
static_assert(std::atomic<const CrashWrite*>::is_always_lock_free);

sigset_t whileWaiting;  // the mask inside WaitForEvents

void NoteSignal(int sig) {
    if (sig == SIGWINCH) {
        resized = 1;
    } else if (sig == SIGTSTP) {
        suspendAsked = 1;
    } else if (sig == SIGCONT) {
        continued = 1;
    } else if (stopSignal == 0) {
        stopSignal = sig;
    }
}

void RestoreAfterCrash(int sig) {
    // In the background the terminal is the shell's, and touching it could
    // stop the program (SIGTTOU) instead of letting it end.
    if (crashInputFd >= 0 && InForeground(crashInputFd))
        tcsetattr(crashInputFd, TCSANOW, &crashModes);
    const CrashWrite* w = crashWrite.load(std::memory_order_acquire);
    if (w && w->outputFd >= 0 && w->count > 0 && InForeground(w->outputFd)) {
        ssize_t ignored = WriteNow(w->outputFd, w->bytes, w->count);
        (void)ignored;
    }
    // The handler was installed to reset itself: raising again ends the
    // process the way the signal would have.
    raise(sig);
}

sigset_t Mask(std::initializer_list<int> signals) {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : signals) sigaddset(&s, sig);
    return s;
}

}  // namespace

void HoldTerminalSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : HeldSignals) sigaddset(&held, sig);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &held, &before);
    whileWaiting = before;
    for (int sig : HeldSignals) sigdelset(&whileWaiting, sig);
}

void SetCrashReset(int outputFd, std::string_view bytes) {
    CrashWrite& next = crashWrite.load() == &crashWrites[0] ? crashWrites[1] : crashWrites[0];
    next.outputFd = outputFd;
    next.count = std::min(bytes.size(), sizeof next.bytes);
    std::memcpy(next.bytes, bytes.data(), next.count);
    crashWrite.store(&next, std::memory_order_release);
}

void InstallTerminalSignals(int inputFd, const termios* modes) {
    crashInputFd = modes ? inputFd : -1;
    if (modes) crashModes = *modes;

    HoldTerminalSignals();

    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    for (int sig : HeldSignals) sigaction(sig, &note, nullptr);

    struct sigaction crash {};
    crash.sa_handler = RestoreAfterCrash;
    crash.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&crash.sa_mask);
    for (int sig : CrashSignals) sigaction(sig, &crash, nullptr);

    // Writing to a closed output must not end the program before the
    // terminal is put back.
    signal(SIGPIPE, SIG_IGN);
}

void RemoveTerminalSignals() {
    for (int sig : HeldSignals) signal(sig, SIG_DFL);
    for (int sig : CrashSignals) signal(sig, SIG_DFL);
}

int StopSignalSeen() { return stopSignal; }

bool TakeResize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool TakeSuspendRequest() {
    if (!suspendAsked) return false;
    suspendAsked = 0;
    return true;
}

bool TakeContinued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

bool InForeground(int terminalFd) {
    const pid_t foreground = tcgetpgrp(terminalFd);
    return foreground < 0 || foreground == ownGroup;
}

bool StopUntilContinued(int stopBy) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    struct sigaction before {};
    sigaction(stopBy, &byDefault, &before);
    const sigset_t stop = Mask({stopBy});
    sigset_t mask;
    pthread_sigmask(SIG_UNBLOCK, &stop, &mask);
    raise(stopBy);  // returns once continued
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    sigaction(stopBy, &before, nullptr);
    // The continue that woke the program is taken here, so that the caller
    // draws the screen once.
    continued = 0;
    const sigset_t cont = Mask({SIGCONT});
    pthread_sigmask(SIG_UNBLOCK, &cont, nullptr);
    pthread_sigmask(SIG_BLOCK, &cont, nullptr);
    const bool wasContinued = continued != 0;
    continued = 0;
    return wasContinued;
}

int WaitForEvents(pollfd* fds, nfds_t count, Seconds timeout) {
    timespec ts{};
    timespec* limit = nullptr;
    if (timeout >= 0) {
        // Round up, so that a wait never ends just before its deadline.
        const double ms = std::ceil(timeout * 1000.0);
        ts.tv_sec = static_cast<time_t>(ms / 1000);
        ts.tv_nsec = static_cast<long>(std::fmod(ms, 1000.0) * 1e6);
        limit = &ts;
    }
    return ppoll(fds, count, limit, &whileWaiting);
}

[[noreturn]] void RaiseWithDefaultAction(int sig) {
    signal(sig, SIG_DFL);
    const sigset_t only = Mask({sig});
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);  // a signal whose default is to be ignored
}

}  // namespace tw
