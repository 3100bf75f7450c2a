#include "editor/edit_menu.h"

namespace tw {

void EditDataFile(Console&, const DriveMap&) {}

}  // namespace tw
