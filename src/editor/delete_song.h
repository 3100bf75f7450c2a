// D on the song list: remove one song by its number.
#pragma once

#include "console/console.h"
#include "editor/editing_run.h"

namespace tw {

// Asks for the song's number until 0 or a song's number; removes that song
// and puts the page on the twelve lines above its place. The list then
// continues from its legend.
void DeleteSong(Console& con, EditingRun& run);

}  // namespace tw
