// Turning what the user typed into a stored directory and file name.
#pragma once

#include <optional>
#include <string>

namespace tw {

// Base and extension carried from one file-name entry to the next.
struct FileNameCarry {
    std::string base;
    std::string extension;
};

// The new path for the upper-cased, non-empty text `typed`; nullopt when the
// text has no sound outcome (the caller keeps the path and sounds ErrorTone).
// A "/" in the text counts as "\".
std::optional<std::string> NormalizeDataPath(const std::string& typed, const std::string& current);

// The new file name from the upper-cased, non-empty text `typed`, with a base
// of at most `baseLength` positions (9 in the edit menu, 8 when creating).
std::string NormalizeDataFileName(const std::string& typed, int baseLength, FileNameCarry& carry);

}  // namespace tw
