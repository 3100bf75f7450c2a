/* A fault injector loaded with LD_PRELOAD: it makes a chosen write, fsync
 * or rename of the program fail, or kills the program right there, so that
 * tests can prove what a full disk, a failing device or a sudden end does to
 * the files. Only regular files are touched; the terminal's writes pass.
 *
 * Chosen through the environment:
 *   TW_FAULT_CALL    write | ftruncate | fsync | rename | dirsync | fchmod |
 *                    fchown (fsync takes in fdatasync, rename takes in
 *                    renameat and renameat2; dirsync is an fsync of a
 *                    directory; fchmod and fchown only fail with an errno)
 *   TW_FAULT_PATH    only files whose path holds this text (for a rename,
 *                    either name); any regular file when unset
 *   TW_FAULT_SKIP    matching calls that go through before the first fault
 *   TW_FAULT_COUNT   matching calls that fail; all of them when unset
 *   TW_FAULT_ACTION  an errno name (ENOSPC, EIO, EDQUOT, EROFS, EACCES, EPERM,
 *                    ENOSYS, EOPNOTSUPP) the
 *                    call fails with; "kill": the process dies by SIGKILL in
 *                    the call, a write having written the first half of its
 *                    bytes; "kill-after": the call is made, then SIGKILL;
 *                    "hold": the call waits until the file TW_FAULT_RELEASE
 *                    exists, then is made
 *   TW_FAULT_LOG     a file that gets one line for each fault (before a
 *                    hold, so a test can tell that the program is held)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum Call { NoCall, Write, Ftruncate, Fsync, Rename, DirSync, Fchmod, Fchown };
enum { Kill = -1, KillAfter = -2, Hold = -3 };

static enum Call chosenCall = NoCall;
static const char* chosenPath;
static long skip, count = -1;
static int action = EIO;
static const char* logPath;
static const char* releasePath;
static long matched;

static ssize_t (*realWrite)(int, const void*, size_t);
static int (*realFtruncate)(int, off_t);
static int (*realFsync)(int);
static int (*realFdatasync)(int);
static int (*realRename)(const char*, const char*);
static int (*realRenameat)(int, const char*, int, const char*);
static int (*realRenameat2)(int, const char*, int, const char*, unsigned);
static int (*realFchmod)(int, mode_t);
static int (*realFchown)(int, uid_t, gid_t);

static int ErrnoNamed(const char* name) {
    static const struct {
        const char* name;
        int value;
    } known[] = {
        {"ENOSPC", ENOSPC}, {"EIO", EIO},     {"EDQUOT", EDQUOT}, {"EROFS", EROFS},
        {"EACCES", EACCES}, {"EPERM", EPERM}, {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP}};
    for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (strcmp(name, known[i].name) == 0) return known[i].value;
    return EIO;
}

__attribute__((constructor)) static void ReadChoice(void) {
    realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    realFtruncate = (int (*)(int, off_t))dlsym(RTLD_NEXT, "ftruncate");
    realFsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    realFdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    realRenameat = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    realRenameat2 =
        (int (*)(int, const char*, int, const char*, unsigned))dlsym(RTLD_NEXT, "renameat2");
    realFchmod = (int (*)(int, mode_t))dlsym(RTLD_NEXT, "fchmod");
    realFchown = (int (*)(int, uid_t, gid_t))dlsym(RTLD_NEXT, "fchown");

    const char* call = getenv("TW_FAULT_CALL");
    if (!call) return;
    if (strcmp(call, "write") == 0) chosenCall = Write;
    if (strcmp(call, "ftruncate") == 0) chosenCall = Ftruncate;
    if (strcmp(call, "fsync") == 0) chosenCall = Fsync;
    if (strcmp(call, "rename") == 0) chosenCall = Rename;
    if (strcmp(call, "dirsync") == 0) chosenCall = DirSync;
    if (strcmp(call, "fchmod") == 0) chosenCall = Fchmod;
    if (strcmp(call, "fchown") == 0) chosenCall = Fchown;
    chosenPath = getenv("TW_FAULT_PATH");
    if (getenv("TW_FAULT_SKIP")) skip = atol(getenv("TW_FAULT_SKIP"));
    if (getenv("TW_FAULT_COUNT")) count = atol(getenv("TW_FAULT_COUNT"));
    const char* what = getenv("TW_FAULT_ACTION");
    if (what && strcmp(what, "kill") == 0)
        action = Kill;
    else if (what && strcmp(what, "kill-after") == 0)
        action = KillAfter;
    else if (what && strcmp(what, "hold") == 0)
        action = Hold;
    else if (what)
        action = ErrnoNamed(what);
    logPath = getenv("TW_FAULT_LOG");
    releasePath = getenv("TW_FAULT_RELEASE");
}

static void Log(const char* call, const char* path) {
    if (!logPath) return;
    int fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[4200];
    int n = snprintf(line, sizeof line, "%s %s\n", call, path);
    if (n > 0) realWrite(fd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
    close(fd);
}

/* The path of an open file of the type `type` (S_IFREG, S_IFDIR), or 0 for
 * anything else (a terminal). */
static const char* PathOf(int fd, mode_t type, char* path, size_t size) {
    struct stat st;
    if (fstat(fd, &st) != 0 || (st.st_mode & S_IFMT) != type) return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, size - 1);
    if (n < 0) return 0;
    path[n] = '\0';
    return path;
}

static const char* RegularFilePath(int fd, char* path, size_t size) {
    return PathOf(fd, S_IFREG, path, size);
}

/* True when this call is one to fail; counts the matching calls. */
static int Chosen(enum Call call, const char* path, const char* other) {
    if (call != chosenCall || !path) return 0;
    if (chosenPath && !strstr(path, chosenPath) && !(other && strstr(other, chosenPath))) return 0;
    long n = matched++;
    return n >= skip && (count < 0 || n < skip + count);
}

static void Die(void) {
    kill(getpid(), SIGKILL);
    _exit(137); /* not reached */
}

/* The hold: waits for the test to release the call. The test bounds the
 * wait (it ends the program when it gives up). */
static void WaitForRelease(void) {
    const struct timespec pause = {0, 5000000L}; /* 5 ms */
    while (releasePath && access(releasePath, F_OK) != 0) nanosleep(&pause, 0);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    char path[4096];
    if (chosenCall != Write || !Chosen(Write, RegularFilePath(fd, path, sizeof path), 0))
        return realWrite(fd, bytes, size);
    Log("write", path);
    if (action == Hold) {
        WaitForRelease();
        return realWrite(fd, bytes, size);
    }
    if (action == Kill) {
        realWrite(fd, bytes, size / 2);
        Die();
    }
    if (action == KillAfter) {
        realWrite(fd, bytes, size);
        Die();
    }
    errno = action;
    return -1;
}

int ftruncate(int fd, off_t length) {
    char path[4096];
    if (chosenCall != Ftruncate || !Chosen(Ftruncate, RegularFilePath(fd, path, sizeof path), 0))
        return realFtruncate(fd, length);
    Log("ftruncate", path);
    if (action == Hold) WaitForRelease();
    if (action == Kill) Die();
    if (action == Hold || action == KillAfter) {
        int result = realFtruncate(fd, length);
        if (action == KillAfter) Die();
        return result;
    }
    errno = action;
    return -1;
}

static int SyncFault(int fd, int (*real)(int)) {
    char path[4096];
    const int chosen =
        chosenCall == Fsync     ? Chosen(Fsync, RegularFilePath(fd, path, sizeof path), 0)
        : chosenCall == DirSync ? Chosen(DirSync, PathOf(fd, S_IFDIR, path, sizeof path), 0)
                                : 0;
    if (!chosen) return real(fd);
    Log(chosenCall == Fsync ? "fsync" : "dirsync", path);
    if (action == Hold) {
        WaitForRelease();
        return real(fd);
    }
    if (action == Kill) Die();
    if (action == KillAfter) {
        real(fd);
        Die();
    }
    errno = action;
    return -1;
}

int fsync(int fd) { return SyncFault(fd, realFsync); }
int fdatasync(int fd) { return SyncFault(fd, realFdatasync); }

/* Runs before a rename: 0 to go on, -1 when the rename is to fail. */
static int RenameFault(const char* from, const char* to, int* killAfter) {
    *killAfter = 0;
    if (chosenCall != Rename || !Chosen(Rename, from, to)) return 0;
    Log("rename", to);
    if (action == Hold) {
        WaitForRelease();
        return 0;
    }
    if (action == Kill) Die();
    if (action == KillAfter) {
        *killAfter = 1;
        return 0;
    }
    errno = action;
    return -1;
}

int rename(const char* from, const char* to) {
    int killAfter = 0;
    if (RenameFault(from, to, &killAfter) != 0) return -1;
    int result = realRename(from, to);
    if (killAfter) Die();
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    int killAfter = 0;
    if (RenameFault(from, to, &killAfter) != 0) return -1;
    int result = realRenameat(fromDir, from, toDir, to);
    if (killAfter) Die();
    return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    int killAfter = 0;
    if (RenameFault(from, to, &killAfter) != 0) return -1;
    int result = realRenameat2(fromDir, from, toDir, to, flags);
    if (killAfter) Die();
    return result;
}

int fchmod(int fd, mode_t mode) {
    char path[4096];
    if (chosenCall != Fchmod || !Chosen(Fchmod, RegularFilePath(fd, path, sizeof path), 0))
        return realFchmod(fd, mode);
    Log("fchmod", path);
    errno = action;
    return -1;
}

int fchown(int fd, uid_t owner, gid_t group) {
    char path[4096];
    if (chosenCall != Fchown || !Chosen(Fchown, RegularFilePath(fd, path, sizeof path), 0))
        return realFchown(fd, owner, group);
    Log("fchown", path);
    errno = action;
    return -1;
}
