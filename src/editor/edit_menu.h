// The edit menu: one run of editing a data file.
#pragma once

#include "console/console.h"
#include "datafile/drives.h"

namespace tw {

// Runs the edit menu until R; all editing state lives for this one call.
void EditDataFile(Console& con, const DriveMap& drives);

}  // namespace tw
