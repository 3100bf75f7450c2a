// The program shell: welcome screen, main menu, sort notice, closing screens.
#pragma once

#include "console/console.h"
#include "datafile/drives.h"

namespace tw {

// Runs the program until Q has shown both closing screens.
void MainProgram(Console& con, const DriveMap& drives);
// The notice that sorting is not available yet.
void SortDataFile(Console& con);

}  // namespace tw
