// How much of the song list is drawn again: from the legend frame, from the
// command legend, or only the page (indicators and the twelve rows).
#pragma once

#include <functional>

#include "console/console.h"

namespace tw {

enum class ListRedraw { Frame, Legend, Page };  // most to least

struct ListRepaint {
    bool clearFirst;  // clear the whole screen before drawing from Frame
    ListRedraw level;
};

// Runs an operation that draws over the legend, and gives what the list
// must draw after it so that nothing the operation left on the screen
// outlives it: the level it asked for, widened to draw over every cell it
// changed, or a cleared screen and Frame when something changed outside
// the list's frames (a line entry that wrapped past them or scrolled the
// screen).
ListRepaint RepaintAfter(Console& con, const std::function<ListRedraw()>& operation);

}  // namespace tw
