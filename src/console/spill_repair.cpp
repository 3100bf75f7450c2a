/*
 * Compares the screen before and after a callback and passes on the differences.
 */
#include "console/spill_repair.h"

namespace tw {

void RunRepairingSpills(Console& con, const std::function<void()>& steps,
                        const RedrawnCell& redrawn, const SpilledCell& repair) {
    const Screen before = con.screen;
    steps();
    // Cells are read live, so what `repair` draws further on counts too.
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col)
            if (con.screen.At(row, col) != before.At(row, col) && !redrawn(row, col))
                repair(row, col, before.At(row, col));
}

}  // namespace tw
