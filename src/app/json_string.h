// The inside of a JSON string, as --list --json writes it.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// `text` with each character that a JSON string cannot hold as it stands
// escaped: '"', '\' and the control characters U+0000 to U+001F (\b, \t, \n,
// \f and \r by name, the others as \u00XX). Every other byte is kept, so
// UTF-8 stays UTF-8.
[[nodiscard]] std::string JsonEscaped(std::string_view text);

}  // namespace tw
