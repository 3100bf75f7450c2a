// The song list screen: a page of twelve lines, paging keys, and the
// operations on the table.
#pragma once

#include "console/console.h"
#include "editor/editing_run.h"

namespace tw {

// Shows the list of `run.table` from topLine 1 until R is pressed.
void SongListScreen(Console& con, EditingRun& run);

}  // namespace tw
