/*
 * Sorts the errno of a failed host call into the few DOS error numbers the screens can show,
 * through one switch that keeps no state.
 */
#include "datafile/error_from_errno.h"

#include <cerrno>

namespace tw {

ErrorNumber ErrorFromErrno(int e, ErrorNumber fallback) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP: return ErrorNumber::PathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR: return ErrorNumber::PathFileAccessError;
        // EAGAIN is also what LockWholeFile leaves when another holder outlasts its wait.
        case EROFS:
        case ETXTBSY:
        case EBUSY:
        case EAGAIN: return ErrorNumber::PermissionDenied;
        case ENOMEDIUM: return ErrorNumber::DiskNotReady;
        case EMEDIUMTYPE: return ErrorNumber::DiskMediaError;
        // A used-up quota or a file past the size limit counts as a full disk.
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return ErrorNumber::DiskFull;
        case EMFILE:
        case ENFILE: return ErrorNumber::TooManyFiles;
        case ENAMETOOLONG:  // a path longer than the host takes leads nowhere
            return ErrorNumber::PathNotFound;
        case EINVAL:  // a name the host's file system refuses
        case EILSEQ: return ErrorNumber::PathFileAccessError;
        case ENXIO:
        case ENODEV: return ErrorNumber::DiskNotReady;
        case EIO: return ErrorNumber::DeviceIOError;
        // An errno of 0 has no row either, so it gives the caller's fallback.
        default: return fallback;
    }
}

}  // namespace tw
