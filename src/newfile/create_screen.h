// The screen that creates a new data file.
#pragma once

#include "console/console.h"
#include "datafile/drives.h"

namespace tw {

void CreateDataFile(Console& con, const DriveMap& drives);

}  // namespace tw
