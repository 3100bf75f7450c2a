#include "newfile/create_screen.h"

namespace tw {

void CreateDataFile(Console&, const DriveMap&) {}

}  // namespace tw
