// Messages about the data file, shown in the entry frame's place
// (rows 20-22) so the screen behind stays as it was.
#pragma once

#include <string>

#include "console/console.h"

namespace tw {

// The message in 15 on 0 inside MessageFrame (entry_frame.h), with
// ErrorTone; returns after a key.
void ShowFileMessage(Console& con, const std::string& message);

// A yes/no question in the same place in 11 on 0; true for Y, false for N
// or Esc; other keys get ErrorTone.
bool AskYesNo(Console& con, const std::string& question);
// "File exists. Replace it (Y/N)?"
bool AskReplaceFile(Console& con);

}  // namespace tw
