// Advisory locks on whole files, so that two instances of the program never
// read a file the other is writing nor write it both at once. The locks
// belong to the open file (not to the process), so a second open of the
// same file, in this process or another, sees them.
#pragma once

#include <string>

#include "datafile/disk_fingerprint.h"

namespace tw {

enum class LockKind {
    Shared,     // while a file is read: others may read it too
    Exclusive,  // while a file is written: no one else reads or writes it
};

// Locks the whole file open as `fd` (opened for writing for an exclusive
// lock), waiting up to 2 s while another open file holds a lock that stands
// in the way; `check` runs while it waits. False with errno EAGAIN when it
// is still held then. A file system that takes no locks has nothing to wait
// for: true.
[[nodiscard]] bool LockWholeFile(int fd, LockKind kind, const ReadCheck& check);
// The same without waiting: false at once when another open file holds it,
// and also where the file system takes no locks.
[[nodiscard]] bool TryLockWholeFile(int fd, LockKind kind);

// True when `path` still names the file open as `fd`: a save that renamed a
// new file over it (while this one waited for its lock) makes it false.
[[nodiscard]] bool StillNamedBy(int fd, const std::string& path);

}  // namespace tw
