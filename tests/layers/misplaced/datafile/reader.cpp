#include "datafile/reader.h"

#include "editor/song_list.h"
