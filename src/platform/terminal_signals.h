// Signals while the program owns the terminal. Terminating signals from
// outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT and the rest whose default ends
// a process), window size changes, a stop from outside (SIGTSTP) and the
// continue after a stop are held back and delivered only inside
// WaitForEvents, where their handlers just note them; the waiting code then
// acts on the notes. A crash signal puts the
// terminal's modes back with async-signal-safe calls and is raised again.
#pragma once

#include <poll.h>
#include <termios.h>

#include <string_view>

#include "console/devices.h"

namespace tw {

// Holds the terminating signals and window size changes back from now on,
// for every thread started afterwards too, so that only WaitForEvents
// receives them. InstallTerminalSignals does this as well; a program that
// starts threads before it takes over the terminal calls this first.
void HoldTerminalSignals();
// Installs the handlers. A crash puts `modes` (when not null) back on
// `inputFd`.
void InstallTerminalSignals(int inputFd, const termios* modes);
// Bytes a crash then writes to `outputFd`: attributes and cursor back to normal.
void SetCrashReset(int outputFd, std::string_view bytes);
// Puts the default handlers back; held signals stay held.
void RemoveTerminalSignals();

// The terminating signal that arrived, or 0.
int StopSignalSeen();
// Whether the window size changed since the last call.
bool TakeResize();

// Whether a stop was asked from outside (SIGTSTP) since the last call.
bool TakeSuspendRequest();
// Whether the program was continued after a stop since the last call.
bool TakeContinued();
// Whether the program's process group is the foreground one of the terminal
// `terminalFd`; also when that is no controlling terminal, which has no
// background. Async-signal-safe.
bool InForeground(int terminalFd);
// Stops the program as `stopBy` (SIGTSTP, SIGTTOU) does by default;
// returns once it is continued. False at once when the system dropped the
// stop: a process group no shell controls any more (an orphan) is never
// stopped, as nobody could continue it.
bool StopUntilContinued(int stopBy);

// poll() with the held signals let through; a negative timeout waits for
// ever, a zero one only lets a held signal in. Returns poll's result (-1
// with EINTR after a signal).
int WaitForEvents(pollfd* fds, nfds_t count, Seconds timeout);

// Ends the process by `signal` with its default action.
[[noreturn]] void RaiseWithDefaultAction(int signal);

}  // namespace tw
