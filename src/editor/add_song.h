// A on the song list: a new song at a chosen line.
#pragma once

#include "console/console.h"
#include "editor/editing_run.h"
#include "editor/list_redraw.h"

namespace tw {

// Asks for the line until 0 or a line from 1 to one past the last song
// (while the table has room), refusing others with a message on row 19;
// then opens a gap there and asks for the file name and the title. Returns
// Legend, or Frame once the refusal has been shown over the legend frame.
ListRedraw AddSong(Console& con, EditingRun& run);

}  // namespace tw
