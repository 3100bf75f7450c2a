#include "editor/list_redraw.h"

#include <algorithm>

namespace tw {
namespace {

// The cells each level draws over. Page draws the list frame and the page
// indicators, which lie inside the legend rows.
bool InListFrame(int row, int col) { return row >= 4 && row <= 17 && col >= 12 && col <= 71; }
bool InLegendRows(int row, int col) { return row >= 20 && row <= 22 && col >= 8 && col <= 77; }
bool InLegendFrame(int row, int col) { return row >= 19 && row <= 23 && col >= 6 && col <= 78; }
bool IsIndicator(int row, int col) {
    return (row == 20 || row == 21) && (col == 23 || (col >= 52 && col <= 55));
}

bool Covers(ListRedraw level, int row, int col) {
    if (InListFrame(row, col) || IsIndicator(row, col)) return true;
    if (level == ListRedraw::Page) return false;
    if (InLegendRows(row, col)) return true;
    return level == ListRedraw::Frame && InLegendFrame(row, col);
}

}  // namespace

ListRepaint RepaintAfter(const Screen& before, const Screen& after, ListRedraw asked) {
    ListRedraw level = asked;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col) {
            if (before.At(row, col) == after.At(row, col) || Covers(level, row, col)) continue;
            if (!Covers(ListRedraw::Frame, row, col)) return {true, ListRedraw::Frame};
            level = std::min(level, Covers(ListRedraw::Legend, row, col) ? ListRedraw::Legend
                                                                         : ListRedraw::Frame);
        }
    return {false, level};
}

}  // namespace tw
