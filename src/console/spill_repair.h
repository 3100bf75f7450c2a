// A line entry can run past the rows of the screen that asked for it, wrap
// past the right edge or even scroll the screen. The screens that run one
// take a snapshot first and repair what it spilled afterwards, each in its
// own way: the list draws more of itself, a sub-menu puts the rest back.
#pragma once

#include <functional>

#include "console/console.h"

namespace tw {

// Whether the caller draws the cell at `row`, `col` again anyway.
using RedrawnCell = std::function<bool(int row, int col)>;
// Repairs a cell the steps changed, given what it held before them.
using SpilledCell = std::function<void(int row, int col, const Cell& before)>;

// Runs `steps` and hands each cell they changed that `redrawn` does not
// cover to `repair`, in reading order. `redrawn` is asked after the steps
// ran, so it may depend on what they did.
void RunRepairingSpills(Console& con, const std::function<void()>& steps,
                        const RedrawnCell& redrawn, const SpilledCell& repair);

}  // namespace tw
