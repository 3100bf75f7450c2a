// What a failed host call means in the DOS error numbers the screens show.
#pragma once

#include "console/error_number.h"

namespace tw {

// The error number for a failed host call with errno `e`; `fallback` where
// the table has no row for it.
[[nodiscard]] ErrorNumber ErrorFromErrno(int e, ErrorNumber fallback);

}  // namespace tw
