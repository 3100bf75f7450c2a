// How much of the song list is drawn again: from the legend frame, from the
// command legend, or only the page (indicators and the twelve rows).
#pragma once

#include "console/screen.h"

namespace tw {

enum class ListRedraw { Frame, Legend, Page };  // most to least

struct ListRepaint {
    bool clearFirst;  // clear the whole screen before drawing from Frame
    ListRedraw level;
};

// What the list must draw after an operation that asked for `asked`, so
// that nothing the operation left on the screen outlives it: a level that
// draws over every cell that changed since `before`, or a cleared screen
// and Frame when something changed outside the list's frames (a line entry
// that wrapped past them or scrolled the screen).
ListRepaint RepaintAfter(const Screen& before, const Screen& after, ListRedraw asked);

}  // namespace tw
