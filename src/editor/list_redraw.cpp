/*
 * Works out how much of the song list must be drawn again after an operation has drawn over it.
 * RepaintAfter runs the operation through RunRepairingSpills, starts from the level the operation
 * returns, and uses Covers to widen it for changed cells that level would miss. The caller clears
 * the screen if told to, then draws from the resulting level.
 */
#include "editor/list_redraw.h"

#include <algorithm>

#include "console/spill_repair.h"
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

ListRepaint RepaintAfter(Console& con, const std::function<ListRedraw()>& operation) {
    ListRepaint repaint{false, ListRedraw::Page};
    RunRepairingSpills(
        con, [&] { repaint.level = operation(); },
        [&](int row, int col) { return repaint.clearFirst || Covers(repaint.level, row, col); },
        [&](int row, int col, const Cell&) {
            if (!Covers(ListRedraw::Frame, row, col)) {
                // From here on the covering test accepts every cell, since a cleared screen needs
                // no further widening.
                repaint = {true, ListRedraw::Frame};
                return;
            }
            // Frame is the smallest enum value and Page the largest, so std::min can only widen
            // the repaint.
            repaint.level =
                std::min(repaint.level, Covers(ListRedraw::Legend, row, col) ? ListRedraw::Legend
                                                                             : ListRedraw::Frame);
        });
    return repaint;
}

}  // namespace tw
