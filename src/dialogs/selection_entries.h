// The two entries that choose a data file, shared by the edit menu and the
// create screen: the path entry and the file-name entry. Both ask in the
// frame over rows 20-22 and leave the value as it was for an empty entry.
#pragma once

#include <string>

#include "console/console.h"
#include "datafile/file_name_rules.h"

namespace tw {

// "Type Path:"; a text without a sound path is answered with ErrorTone.
void EnterDataPath(Console& con, std::string& path);

// "Type new filename:"; a name holding "\" or "/" is refused with ErrorTone.
void EnterDataFileName(Console& con, std::string& fileName, int baseLength, FileNameCarry& carry);

}  // namespace tw
