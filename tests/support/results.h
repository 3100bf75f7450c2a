// Results as a test compares them: the error, or nothing for success, so
// one expectation covers both outcomes; error numbers print with their text.
#pragma once

#include <optional>
#include <ostream>

#include "console/error_number.h"

namespace tw {

inline void PrintTo(ErrorNumber number, std::ostream* out) {
    *out << static_cast<int>(number) << " (" << ErrorMessage(number) << ")";
}

namespace test {

template <class R>
std::optional<ErrorNumber> ErrorOf(const R& result) {
    if (result.Ok()) return std::nullopt;
    if constexpr (requires { result.Error().number; })
        return result.Error().number;  // a save's error
    else
        return result.Error();
}

}  // namespace test
}  // namespace tw
