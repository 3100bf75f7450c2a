// Where the song list's parts stand on the screen, named once for the
// drawing and for the repaint that must cover what the drawing covers.
#pragma once

#include "console/frames.h"

namespace tw {

// The frame of the twelve song rows.
constexpr Box ListFrame{4, 12, 60, 13, 14, 1};
// The frame of the command legend, and the rows its items fill inside it.
constexpr Box LegendFrame{19, 6, 73, 4, 10, 1};
constexpr Area LegendItems{LegendFrame.row + 1, 8, LegendFrame.row + LegendFrame.height - 1, 77};

// The page indicators on the legend's first two rows: an arrow, and the
// name of the page key further along the row.
constexpr int UpIndicatorRow = 20, DownIndicatorRow = 21;
constexpr int IndicatorArrowColumn = 23;
constexpr Area IndicatorKeyNames{UpIndicatorRow, 52, DownIndicatorRow, 55};

}  // namespace tw
