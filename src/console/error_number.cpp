/*
 * Maps an error number to its message through one switch, keeping no state and touching no
 * console, so the text can be fetched at any point, even while an error is being handled.
 */
#include "console/error_number.h"

namespace tw {

std::string ErrorMessage(ErrorNumber number) {
    // There is no default label, so a compiler that checks switches over enums can warn when a new
    // enumerator has no text here.
    switch (number) {
        case ErrorNumber::IllegalFunctionCall: return "Illegal function call";
        case ErrorNumber::Overflow: return "Overflow";
        case ErrorNumber::OutOfMemory: return "Out of memory";
        case ErrorNumber::OutOfStringSpace: return "Out of string space";
        case ErrorNumber::DeviceFault: return "Device fault";
        case ErrorNumber::BadFileNameOrNumber: return "Bad file name or number";
        case ErrorNumber::FileNotFound: return "File not found";
        case ErrorNumber::BadFileMode: return "Bad file mode";
        case ErrorNumber::FileAlreadyOpen: return "File already open";
        case ErrorNumber::DeviceIOError: return "Device I/O error";
        case ErrorNumber::DiskFull: return "Disk full";
        case ErrorNumber::InputPastEndOfFile: return "Input past end of file";
        case ErrorNumber::BadFileName: return "Bad file name";
        case ErrorNumber::TooManyFiles: return "Too many files";
        case ErrorNumber::DeviceUnavailable: return "Device unavailable";
        case ErrorNumber::PermissionDenied: return "Permission denied";
        case ErrorNumber::DiskNotReady: return "Disk not ready";
        case ErrorNumber::DiskMediaError: return "Disk-media error";
        case ErrorNumber::PathFileAccessError: return "Path/File access error";
        case ErrorNumber::PathNotFound: return "Path not found";
    }
    // Reached only when the value matches no enumerator, as after a cast from a plain integer: 9
    // names none and ends up here.
    return "Unprintable error";
}

}  // namespace tw
