// The frame over rows 20-22 that the data-file entries ask in and that
// the data-file messages are shown in.
#pragma once

#include "console/frames.h"

namespace tw {

constexpr Box EntryFrame{20, 13, 55, 2, 13, 1};
// The same place in red on black, so that a message reads as one.
constexpr Box MessageFrame = EntryFrame.InColors(12, 0);

}  // namespace tw
