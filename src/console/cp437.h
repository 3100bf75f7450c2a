// Code page 437, the character set of the program's screen and data: the
// Unicode picture of each byte, the way back for typed characters, and
// stand-ins for a terminal that cannot be driven in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// The picture of a byte; the control codes 1-31 and 127 have pictures too,
// so no byte of a data file ever reaches the terminal as a control code.
char32_t Cp437Picture(unsigned char byte);

// Bytes as UTF-8 text of their pictures, control bytes included, so the
// text never carries a control code.
std::string Utf8Pictures(std::string_view bytes);

// The byte of a typed character: ASCII stays as it is, other characters
// become the byte 128-255 whose picture they are; -1 when there is none.
int Cp437FromUnicode(char32_t c);

// Appends the UTF-8 bytes of `c`, a character below U+10000 (as every
// picture is).
void AppendUtf8(char32_t c, std::string& out);

// UTF-8 text as code page 437 bytes; characters without a byte and
// malformed sequences are dropped.
std::string Cp437FromUtf8(std::string_view text);

// Without UTF-8: the letter of the terminal's line-drawing set that stands
// for a box-drawing byte (double lines become single ones), or 0.
char LineDrawingLetter(unsigned char byte);
// Without UTF-8: a printable ASCII character that stands for the byte.
char AsciiStandIn(unsigned char byte);

}  // namespace tw
