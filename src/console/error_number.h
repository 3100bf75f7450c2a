// The error numbers of the stop screen and of the file messages, and the
// text each one is shown with.
#pragma once

#include <string>

namespace tw {

enum class ErrorNumber {
    IllegalFunctionCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    OutOfStringSpace = 14,
    DeviceFault = 25,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIOError = 57,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadFileName = 64,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// The message of an error number ("Unprintable error" for a number the
// table does not hold).
[[nodiscard]] std::string ErrorMessage(ErrorNumber number);

}  // namespace tw
