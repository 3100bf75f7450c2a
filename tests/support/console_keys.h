// Keys as the console takes them: a character, or NUL and the scan code of
// an extended key.
#pragma once

#include <string>

namespace tw::test {

inline std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

inline const std::string Enter = "\r", Esc = "\x1b", Backspace = "\b", Tab = "\t";
inline const std::string Left = Ext(75), Right = Ext(77), Up = Ext(72), Down = Ext(80),
                         Home = Ext(71), End = Ext(79), PgUp = Ext(73), PgDn = Ext(81),
                         Ins = Ext(82), Del = Ext(83), F1 = Ext(59), F12 = Ext(134),
                         Alt_A = Ext(30), CtrlLeft = Ext(115), CtrlRight = Ext(116),
                         CtrlEnd = Ext(117), CtrlHome = Ext(119);

}  // namespace tw::test
