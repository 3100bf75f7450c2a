// The edit menu: one run of editing a data file.
#pragma once

#include "console/console.h"
#include "datafile/drives.h"
#include "datafile/emergency_save.h"

namespace tw {

// How the program ends while a data file is being edited: the editing run
// hands its table over to the end, so that the main program can keep what
// was not saved once the screens are gone.
struct ExitWithEditedTable : ProgramExit {
    EditedTable edited;
};

// Runs the edit menu until R; all editing state lives for this one call. A
// ProgramExit while a data file is loaded leaves it as an ExitWithEditedTable.
void EditDataFile(Console& con, const DriveMap& drives);

}  // namespace tw
