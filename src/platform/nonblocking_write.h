// Writes that never wait on a terminal which takes nothing (a frozen remote
// session): the program acts on signals only while it waits for its own
// events, so a write that blocked would hold a shutdown's SIGTERM back until
// the SIGKILL after it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

#include "console/devices.h"

namespace tw {

// How long the last output, at a stop or at the end, waits for a terminal
// that takes nothing before it is dropped.
constexpr Seconds StalledOutput = 0.5;

// One write() that returns at once, failing with EAGAIN when `fd` takes
// nothing now. When the file description `fd` names is blocking (the one
// the shell shares), O_NONBLOCK is set on it for this call alone.
// Async-signal-safe.
ssize_t WriteNow(int fd, const void* bytes, std::size_t count);

// Writes `bytes` to `fd`, waiting for it while it goes on taking them; the
// rest is dropped once it has taken nothing for `patience` seconds. A
// terminal that stops writers in the background (`stty tostop`) does not
// stop this one. Whether everything was written.
bool WriteWithoutBlocking(int fd, std::string_view bytes, Seconds patience);

}  // namespace tw
