// Replacing a file's content so that a failure never leaves half of it.
#pragma once

#include <string>
#include <string_view>

#include "console/result.h"
#include "datafile/disk_fingerprint.h"
#include "datafile/drives.h"

namespace tw {

// Why a save replaced nothing, or could not be undone.
struct SaveError {
    SaveError() = default;
    SaveError(ErrorNumber error) : number(error) {}

    ErrorNumber number = ErrorNumber::DeviceIOError;
    // The file no longer held what the save was told to expect (another
    // program wrote it): nothing was written. `number` is then unused.
    bool changedOnDisk = false;
    // Where a failed in-place write that could not put the old bytes back
    // left them; empty when the file holds them (or was never touched).
    std::string backupPath;
    bool backupInHome = false;  // the backup is in the home directory, not beside the file
};

// The message of a failed save: the error's, and where the old bytes are
// when a backup kept them ("Disk full, old file kept in JUKEBOX.BAK"). The
// backup goes by its name (or "~/" and its name when in the home directory)
// or, with `fullPath`, by its whole path.
[[nodiscard]] std::string SaveErrorMessage(const SaveError& error, bool fullPath);

// Makes `bytes` the whole content of host file `hostPath`: written to a
// temporary file in the same directory, flushed to the disk and renamed over
// the target, and the directory flushed too. On any failure the old file is
// left exactly as it was and the temporary file is gone. An existing target
// keeps its permission bits and owner; one without write permission is
// refused (also for root, by its bits); a symbolic link stays and the file
// it leads to is replaced.
// The target is locked (LockKind::Exclusive) from before its last check to
// the end of the write; a lock that another holds past 2 s fails the save
// with "Permission denied". With `expected`, the file must still hold those
// bytes (or already the new ones) once everything but the rename or the
// in-place write is done; otherwise nothing is replaced (changedOnDisk).
// A file that was removed no longer holds them either.
// Where a rename cannot keep the file what it is (it has other names, its
// owner cannot be given to a new file, or no temporary file can be made)
// the file is written in place: its old bytes are first copied to a backup
// file and flushed (NAME.BAK beside it, see CreateBackupFile), then the new
// bytes are written from its start, the rest cut off and the file flushed;
// the backup goes only after that. On a failure the old bytes are written
// back from the backup, which stays (and the error names it) when that
// fails too. Before either, the temporary files of saves that are no longer
// running (killed ones) are removed from the directory.
Result<void, SaveError> ReplaceFileContent(const std::string& hostPath, const BytePieces& bytes,
                                           const DiskFingerprint* expected, const ReadCheck& check);
// The same for a file inside a disk image, created there when it is not:
// the image as a whole is what is replaced. It is cloned beside itself
// under a temporary name (or backed up and written in place, by the same
// rules), the file is written into the clone, and the clone is flushed and
// renamed over the image. `expected` is checked on the file inside the
// image when the save takes the image's lock; the image itself must then
// hold the same bytes up to the rename (else changedOnDisk), so that
// nothing another program (DOSBox) wrote into it is lost.
Result<void, SaveError> ReplaceImageFileContent(const ImageFile& file, std::string_view bytes,
                                                const DiskFingerprint* expected,
                                                const ReadCheck& check);

// The same for bytes in pieces, written from where they stand.
[[nodiscard]] bool WritePieces(int fd, const BytePieces& bytes);

// The user's home directory ($HOME, else the password entry's), or empty.
[[nodiscard]] std::string HomeDirectory();

// Creates a new file, readable and writable by its owner only, under the
// first free name of `name`, `name`.1, `name`.2 ... (never opening an
// existing file). Gives its descriptor, open for reading and writing, and
// sets `created` to its name; -1 with errno set on failure.
[[nodiscard]] int CreateNumberedFile(const std::string& name, std::string& created);

}  // namespace tw
