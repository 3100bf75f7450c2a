// E on the song list: change one song's file name, title or both.
#pragma once

#include "console/console.h"
#include "editor/editing_run.h"
#include "editor/list_redraw.h"

namespace tw {

// Asks for the song's number, then offers its sub-menu until R. Returns
// Legend when cancelled with 0 and Frame when left with R.
ListRedraw EditSong(Console& con, EditingRun& run);

}  // namespace tw
