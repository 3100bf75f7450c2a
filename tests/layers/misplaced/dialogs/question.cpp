#include "datafile/song_table.h"
#include "editor/editing_run.h"
