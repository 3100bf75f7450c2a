#include "datafile/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "console/write_all.h"
#include "datafile/disk_image.h"
#include "datafile/drives.h"
#include "datafile/error_from_errno.h"
#include "datafile/file_lock.h"
#include "datafile/open_file.h"

namespace tw {
namespace {

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Follows symbolic links from `path` to the file they lead to, which need not
// exist yet (a dangling link names the file to create).
Result<std::string> FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            return ErrorFromErrno(errno, ErrorNumber::PathNotFound);
        }
        if (!S_ISLNK(st.st_mode)) return path;
        char target[PATH_MAX];
        ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n < 0 || n == static_cast<ssize_t>(sizeof target))
            return ErrorFromErrno(n < 0 ? errno : ENAMETOOLONG, ErrorNumber::PathNotFound);
        std::string next(target, static_cast<size_t>(n));
        if (next.front() != '/') next.insert(0, DirectoryOf(path) + "/");
        path = std::move(next);
    }
    return ErrorNumber::PathNotFound;  // a loop of links
}

SaveError Failure(int e, ErrorNumber fallback = ErrorNumber::DeviceIOError) {
    return {ErrorFromErrno(e, fallback)};
}

// What a save writes: `bytes` as the whole file or, with `inImage`, as the
// content of that file inside the disk image that the save replaces as a
// whole. `imageBefore` is what the image held when the save took its lock.
struct NewContent {
    BytePieces bytes;
    const ImageFile* inImage = nullptr;
    DiskFingerprint imageBefore{};
};

// The pieces as one string, for a file written into an image (small).
std::string Joined(const BytePieces& bytes) {
    std::string joined;
    for (std::string_view piece : bytes) joined += piece;
    return joined;
}

// The answer of a file system that keeps no modes or owners (a FAT file
// system through FUSE, say) to fchmod and fchown: there is nothing to keep.
bool KeepsNoModesOrOwners(int e) { return e == ENOSYS || e == EOPNOTSUPP; }

SaveError ChangedOnDisk() {
    SaveError changed;
    changed.changedOnDisk = true;
    return changed;
}

// Enough numbered names for any number of backups or ended runs; past them
// the directory counts as one that takes no new file.
constexpr int MaxFileNumber = 999;
// Tries at the lock or the file's name before a save gives up on them.
constexpr int MaxReopens = 20;

constexpr std::string_view TemporaryPrefix = ".tunewright-", TemporarySuffix = ".tmp";

// Creates a new, empty temporary file in `dir`, locked (LockKind::Exclusive)
// for as long as it is open, so that no cleanup takes it for a leftover;
// returns its descriptor.
int CreateTemporary(const std::string& dir, std::string& tempPath) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = dir + "/" + std::string(TemporaryPrefix) + std::to_string(getpid()) + "-" +
                   std::to_string(++counter) + std::string(TemporarySuffix);
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fd;
        // A cleanup that opened the new file before the lock was taken may
        // have removed it: then another name is taken.
        if (LockWholeFile(fd, LockKind::Exclusive, {}) && StillNamedBy(fd, tempPath)) return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True for a temporary file's name, .tunewright-<pid>-<n>.tmp.
bool IsTemporaryFileName(std::string_view name) {
    if (name.size() <= TemporaryPrefix.size() + TemporarySuffix.size() ||
        name.substr(0, TemporaryPrefix.size()) != TemporaryPrefix ||
        name.substr(name.size() - TemporarySuffix.size()) != TemporarySuffix)
        return false;
    name.remove_prefix(TemporaryPrefix.size());
    name.remove_suffix(TemporarySuffix.size());
    const size_t dash = name.find('-');
    return dash != std::string_view::npos && AllDigits(name.substr(0, dash)) &&
           AllDigits(name.substr(dash + 1));
}

// A save that was killed leaves its temporary file behind. A running save
// holds the lock on its own (whatever process, container or machine it runs
// in), so a temporary file whose lock can be taken at once belongs to none
// and is removed, while the lock is held. Nothing else ever is.
void RemoveLeftoverTemporaries(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        if (!IsTemporaryFileName(e->d_name)) continue;
        const std::string path = dir + "/" + e->d_name;
        const OpenFile file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat st {};
        if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (TryLockWholeFile(file.fd, LockKind::Shared) && StillNamedBy(file.fd, path))
            unlink(path.c_str());
    }
    closedir(d);
}

// The rename is on the disk once the directory is. A directory that cannot
// be opened for reading, or whose file system cannot sync one (EINVAL),
// is left as it is; the file itself has been synced.
Result<void> SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    if (!synced) return ErrorNumber::DeviceIOError;
    return {};
}

// Whether the open file holds neither the bytes `expected` recorded nor
// the new ones (a save that was made and then failed at its last step put
// those there): then another program wrote it. An image must still hold
// all it held when the save began (its data file was checked then).
bool ChangedSince(int fd, const DiskFingerprint* expected, const NewContent& content) {
    if (content.inImage)
        return CompareWithOpenFile(fd, content.imageBefore, {}) == DiskState::Changed;
    return expected && CompareWithOpenFile(fd, *expected, {}) == DiskState::Changed &&
           CompareWithOpenFile(fd, FingerprintOf(content.bytes), {}) == DiskState::Changed;
}

// Before an image is copied (and locked): notes all it holds, and answers
// whether its data file is no longer what `expected` recorded (nor the new
// bytes); a data file that is gone from it counts as changed.
Result<void, SaveError> NoteImage(const std::string& image, NewContent& content,
                                  const DiskFingerprint* expected, const ReadCheck& check) {
    const std::optional<DiskFingerprint> whole = FingerprintOfFile(image, check);
    if (!whole) return Failure(errno);
    content.imageBefore = *whole;
    if (!expected) return {};
    const Result<std::string> now =
        ReadImageFile({image, content.inImage->offset, content.inImage->path});
    if (!now.Ok() && now.Error() == ErrorNumber::FileNotFound) return ChangedOnDisk();
    if (!now.Ok()) return {{now.Error()}};
    if (CompareWithBytes(now.Value(), *expected) == DiskState::Changed &&
        now.Value() != Joined(content.bytes))
        return ChangedOnDisk();
    return {};
}

// Copies the whole content of `from` over the start of `to` a chunk at a
// time, cuts `to` after it and flushes it to the disk.
bool CopyContent(int from, int to) {
    std::vector<char> chunk(std::size_t{1} << 20);
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(from, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (lseek(to, at, SEEK_SET) != at ||
            !WriteAll(to, std::string_view(chunk.data(), static_cast<size_t>(n))))
            return false;
        at += n;
    }
    return ftruncate(to, at) == 0 && fsync(to) == 0;
}

std::size_t TotalSize(const BytePieces& bytes) {
    return std::accumulate(
        bytes.begin(), bytes.end(), std::size_t{0},
        [](std::size_t sum, std::string_view piece) { return sum + piece.size(); });
}

// Makes `bytes` the content of the open file, from its start, on the disk.
bool WriteFromStart(int fd, const BytePieces& bytes) {
    return lseek(fd, 0, SEEK_SET) == 0 && WritePieces(fd, bytes) &&
           ftruncate(fd, static_cast<off_t>(TotalSize(bytes))) == 0 && fsync(fd) == 0;
}

// Copies all of `from` into the empty file `to` and flushes it: a clone
// that shares the blocks where the file system can (copy_file_range makes
// one on btrfs and XFS), a copy of the bytes otherwise.
bool CloneContent(int from, int to) {
    struct stat st {};
    if (fstat(from, &st) != 0) return false;
    off_t in = 0, out = 0;
    while (in < st.st_size) {
        const ssize_t n =
            copy_file_range(from, &in, to, &out, static_cast<size_t>(st.st_size - in), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && in == 0 &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            return CopyContent(from, to);
        if (n <= 0) return false;
    }
    return ftruncate(to, in) == 0 && fsync(to) == 0;
}

// Writes the new content into the file `path`, open as `fd`: the bytes
// from its start, or the data file into the image it holds, which is first
// cloned from `copyFrom` when that is open. False with errno set for the
// error, or with `error` set for a failure inside an image.
bool WriteContent(int fd, const std::string& path, const NewContent& content, int copyFrom,
                  ErrorNumber& error) {
    error = ErrorNumber::DeviceIOError;
    // A new temporary file is empty and needs no cut, which a FAT file
    // system through FUSE refuses.
    if (!content.inImage && copyFrom >= 0) return WritePieces(fd, content.bytes) && fsync(fd) == 0;
    if (!content.inImage) return WriteFromStart(fd, content.bytes);
    if (copyFrom >= 0 && !CloneContent(copyFrom, fd)) {
        error = ErrorFromErrno(errno, ErrorNumber::DeviceIOError);
        return false;
    }
    if (const Result<void> written = WriteImageFile(path, *content.inImage, Joined(content.bytes));
        !written.Ok()) {
        error = written.Error();
        errno = 0;
        return false;
    }
    return fsync(fd) == 0;
}

// The save's error from WriteContent's answer.
SaveError ContentFailure(ErrorNumber error) {
    return errno != 0 ? Failure(errno) : SaveError{error};
}

// The backup of a file written in place: its name with the extension
// replaced by BAK (JUKEBOX.DAT gives JUKEBOX.BAK), numbered when that
// exists, beside it or, when its directory takes no new file, in the home
// directory. Gives the descriptor and sets `created`.
int CreateBackupFile(const std::string& target, std::string& created, bool& inHome) {
    std::string name = BaseNameOf(target);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    name += ".BAK";
    inHome = false;
    const int fd = CreateNumberedFile(target.substr(0, target.rfind('/') + 1) + name, created);
    const std::string home = HomeDirectory();
    if (fd >= 0 || home.empty()) return fd;
    inHome = true;
    return CreateNumberedFile(home + "/" + name, created);
}

// Writes the file where it stands, for a file that a rename would not keep:
// one with other names, one whose owner this user cannot give a new file,
// one in a directory that takes no new file. This is not atomic, so its
// old bytes go to a backup first, which the file is put back from when any
// later step fails.
Result<void, SaveError> WriteInPlace(const std::string& target, int fd, const NewContent& content,
                                     const DiskFingerprint* expected) {
    std::string backupPath;
    bool inHome = false;
    const OpenFile backup{CreateBackupFile(target, backupPath, inHome)};
    if (backup.fd < 0) return Failure(errno, ErrorNumber::PathFileAccessError);
    if (!CopyContent(fd, backup.fd) || !SyncDirectory(DirectoryOf(backupPath)).Ok()) {
        const int e = errno;
        unlink(backupPath.c_str());
        return Failure(e);
    }
    if (ChangedSince(fd, expected, content)) {
        unlink(backupPath.c_str());
        return ChangedOnDisk();
    }
    if (ErrorNumber failed{}; !WriteContent(fd, target, content, -1, failed)) {
        SaveError error = ContentFailure(failed);
        if (CopyContent(backup.fd, fd)) {
            unlink(backupPath.c_str());
        } else {
            error.backupPath = backupPath;
            error.backupInHome = inHome;
        }
        return error;
    }
    unlink(backupPath.c_str());  // the new bytes are on the disk: fsync said so
    return {};
}

// The save of an existing file, open as `fd` and locked: by a rename where
// that keeps the file what it is, else in place.
Result<void, SaveError> ReplaceExisting(const std::string& target, int fd, const struct stat& old,
                                        NewContent content, const DiskFingerprint* expected,
                                        const ReadCheck& check) {
    if (content.inImage) {
        if (Result<void, SaveError> noted = NoteImage(target, content, expected, check);
            !noted.Ok())
            return noted;
    }
    // A rename would leave the file's other names with the old bytes.
    if (old.st_nlink > 1) return WriteInPlace(target, fd, content, expected);
    const std::string dir = DirectoryOf(target);
    std::string temp;
    const OpenFile tempFile{CreateTemporary(dir, temp)};
    // The file itself may be written where no temporary file can be made.
    if (tempFile.fd < 0) return WriteInPlace(target, fd, content, expected);
    auto fail = [&](int e) {
        unlink(temp.c_str());
        return Failure(e);
    };
    // Only root can give a file away: anyone else keeps the owner by
    // writing the file itself.
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(tempFile.fd, old.st_uid, old.st_gid) != 0 && !KeepsNoModesOrOwners(errno)) {
        unlink(temp.c_str());
        return WriteInPlace(target, fd, content, expected);
    }
    if (fchmod(tempFile.fd, old.st_mode & 07777) != 0 && !KeepsNoModesOrOwners(errno))
        return fail(errno);
    // The old file's cached pages go when the new file replaces it. Given
    // back before the write, they are at hand for the new file's: a large
    // file's write otherwise waits for fresh memory page by page (writing
    // a gigabyte took several times as long).
    if (!content.inImage) posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (ErrorNumber failed{}; !WriteContent(tempFile.fd, temp, content, fd, failed)) {
        const SaveError error = ContentFailure(failed);
        unlink(temp.c_str());
        return error;
    }
    if (ChangedSince(fd, expected, content)) {
        unlink(temp.c_str());
        return ChangedOnDisk();
    }
    // The temporary file stays open, and so locked, up to its rename; its
    // bytes are on the disk, so its close has nothing left to fail on.
    if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    if (const Result<void> synced = SyncDirectory(dir); !synced.Ok()) return {{synced.Error()}};
    return {};
}

// The save of a file that does not exist yet.
Result<void, SaveError> CreateByRename(const std::string& target, const BytePieces& bytes) {
    const std::string dir = DirectoryOf(target);
    std::string temp;
    const OpenFile tempFile{CreateTemporary(dir, temp)};
    if (tempFile.fd < 0) return Failure(errno, ErrorNumber::PathFileAccessError);
    if (!WritePieces(tempFile.fd, bytes) || fsync(tempFile.fd) != 0 ||
        rename(temp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        unlink(temp.c_str());
        return Failure(e);
    }
    if (const Result<void> synced = SyncDirectory(dir); !synced.Ok()) return {{synced.Error()}};
    return {};
}

}  // namespace

std::string SaveErrorMessage(const SaveError& error, bool fullPath) {
    std::string message = ErrorMessage(error.number);
    if (error.backupPath.empty()) return message;
    const std::string shown = fullPath             ? error.backupPath
                              : error.backupInHome ? "~/" + BaseNameOf(error.backupPath)
                                                   : BaseNameOf(error.backupPath);
    return message + ", old file kept in " + shown;
}

bool WritePieces(int fd, const BytePieces& bytes) {
    // Short pieces are gathered into one write. A long one goes from where
    // it stands, a megabyte at a time: one write of a gigabyte takes the
    // kernel longer than the same bytes in megabytes.
    constexpr std::size_t Gathered = std::size_t{64} * 1024, MaxWrite = std::size_t{1} << 20;
    std::string gathered;
    auto flush = [&] {
        const bool written = WriteAll(fd, gathered);
        gathered.clear();
        return written;
    };
    for (std::string_view piece : bytes) {
        if (piece.size() < Gathered) {
            gathered += piece;
            if (gathered.size() >= Gathered && !flush()) return false;
            continue;
        }
        if (!flush()) return false;
        while (!piece.empty()) {
            const std::size_t take = std::min(piece.size(), MaxWrite);
            if (!WriteAll(fd, piece.substr(0, take))) return false;
            piece.remove_prefix(take);
        }
    }
    return flush();
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(geteuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

int CreateNumberedFile(const std::string& name, std::string& created) {
    for (int number = 0; number <= MaxFileNumber; ++number) {
        created = number == 0 ? name : name + "." + std::to_string(number);
        const int fd = open(created.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

namespace {

Result<void, SaveError> Replace(const std::string& hostPath, const NewContent& content,
                                const DiskFingerprint* expected, const ReadCheck& check) {
    const Result<std::string> followed = FollowLinks(hostPath);
    if (!followed.Ok()) return {{followed.Error()}};
    const std::string& target = followed.Value();
    RemoveLeftoverTemporaries(DirectoryOf(target));

    for (int attempt = 0; attempt < MaxReopens; ++attempt) {
        struct stat old {};
        if (stat(target.c_str(), &old) != 0) {
            if (errno != ENOENT) return Failure(errno, ErrorNumber::PathNotFound);
            if (content.inImage) return {{ErrorNumber::PathNotFound}};  // the drive is gone
            if (expected) return ChangedOnDisk();                       // removed since
            return CreateByRename(target, content.bytes);
        }
        if (!S_ISREG(old.st_mode)) return {{ErrorNumber::PathFileAccessError}};
        // The rename needs only the directory's permission, so the file's own
        // is checked here; root passes access(), so its bits decide for it.
        if (access(target.c_str(), W_OK) != 0)
            return Failure(errno, ErrorNumber::PathFileAccessError);
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return {{ErrorNumber::PathFileAccessError}};

        const OpenFile file{open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)};
        if (file.fd < 0) {
            if (errno == ENOENT) continue;  // replaced or removed since the stat
            return Failure(errno, ErrorNumber::PathFileAccessError);
        }
        if (!LockWholeFile(file.fd, LockKind::Exclusive, check))
            return {{ErrorNumber::PermissionDenied}};
        // Another save renamed a new file over this one while it was waited for.
        if (!StillNamedBy(file.fd, target) || fstat(file.fd, &old) != 0) continue;
        return ReplaceExisting(target, file.fd, old, content, expected, check);
    }
    return {{ErrorNumber::PermissionDenied}};
}

}  // namespace

Result<void, SaveError> ReplaceFileContent(const std::string& hostPath, const BytePieces& bytes,
                                           const DiskFingerprint* expected,
                                           const ReadCheck& check) {
    return Replace(hostPath, {bytes}, expected, check);
}

Result<void, SaveError> ReplaceImageFileContent(const ImageFile& file, std::string_view bytes,
                                                const DiskFingerprint* expected,
                                                const ReadCheck& check) {
    return Replace(file.image, {BytePieces{bytes}, &file}, expected, check);
}

}  // namespace tw
