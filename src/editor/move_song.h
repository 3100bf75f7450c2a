// M on the song list: exchange two songs, or put one song in another's place.
#pragma once

#include "console/console.h"
#include "editor/editing_run.h"

namespace tw {

// Asks for the source and the target line, then Exchange or Overwrite. An
// overwrite also puts the page at the source line (or the last page). The
// list then continues from its legend.
void MoveSong(Console& con, EditingRun& run);

}  // namespace tw
