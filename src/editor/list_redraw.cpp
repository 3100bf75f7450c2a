#include "editor/list_redraw.h"

#include <algorithm>

#include "editor/list_geometry.h"

namespace tw {
namespace {

// The cells each level draws over. Page draws the list frame and the page
// indicators, which lie inside the legend rows.
bool IsIndicator(int row, int col) {
    return ((row == UpIndicatorRow || row == DownIndicatorRow) && col == IndicatorArrowColumn) ||
           IndicatorKeyNames.Covers(row, col);
}

bool Covers(ListRedraw level, int row, int col) {
    if (ListFrame.Extent().Covers(row, col) || IsIndicator(row, col)) return true;
    if (level == ListRedraw::Page) return false;
    if (LegendItems.Covers(row, col)) return true;
    return level == ListRedraw::Frame && LegendFrame.Extent().Covers(row, col);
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
