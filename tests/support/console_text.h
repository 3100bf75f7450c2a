// What the tests look for on the console: frame characters in code page
// 437, a blank row, and text without the blanks after it.
#pragma once

#include <string>

namespace tw::test {

inline const std::string TL = "\xC9", H = "\xCD", TR = "\xBB", V = "\xBA", DL = "\xC7", D = "\xC4",
                         DR = "\xB6", BL = "\xC8", BR = "\xBC";
inline const std::string BlankRow(80, ' ');

inline std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace tw::test
