// Taking the one item asked for from a typed line: a text or a number.
// Pure functions of the line, so they can be tested and fuzzed alone.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// Ok: the line holds exactly one valid item. Redo: it does not (the entry
// is asked for again). Overflow: a number too large for a 32-bit float.
enum class ItemResult { Ok, Redo, Overflow };

struct TextItem {
    ItemResult result = ItemResult::Ok;
    std::string text;
};

struct NumberItem {
    ItemResult result = ItemResult::Ok;
    float value = 0;
};

// Leading blanks skipped; a double quote starts a text kept exactly up to
// the next double quote (or the end of the line); otherwise the text runs to
// a comma or the end of the line, trailing spaces removed. Only blanks may
// follow the item.
TextItem ParseTextItem(std::string_view line);

// A decimal number (sign, digits, point, E or D exponent, blanks inside
// ignored) or &H / &O digits, optionally followed by one of ! # % &, rounded
// to the nearest 32-bit float. A blank line is 0. Only blanks may follow.
NumberItem ParseNumberItem(std::string_view line);

}  // namespace tw
