/*
 * Draws double-line boxes and menu lines by moving the console's cursor and printing there, so the
 * current colours carry over from one call to the next. A box sets its colours first and then goes
 * from top to bottom, one FrameRow per screen row. The float forms do the drawing and round each
 * value where it is used; the Box forms convert and hand on to them.
 */
#include "console/frames.h"

#include <string>

namespace tw {
namespace {

constexpr char TopLeft = '\xC9', Horizontal = '\xCD', TopRight = '\xBB', Vertical = '\xBA',
               DividerLeft = '\xC7', Divider = '\xC4', DividerRight = '\xB6', BottomLeft = '\xC8',
               BottomRight = '\xBC';

std::string Run(Console& con, float width, char c) {
    const int n = ToInteger(con, width - 2.0f);
    // Must come before the cast: -1 as a size_t would ask for an enormous string.
    if (n < 0) ErrorStop(con, ErrorNumber::IllegalFunctionCall);
    return std::string(static_cast<size_t>(n), c);
}

// The run is made only once the left character stands, so a width below 2
// stops the program with that character already on the screen.
void FrameRow(Console& con, float row, float column, char left, float width, char fill,
              char right) {
    Locate(con, ToInteger(con, row), ToInteger(con, column));
    PrintText(con, std::string_view(&left, 1));
    PrintText(con, Run(con, width, fill));
    PrintLine(con, std::string_view(&right, 1));
}

void Colors(Console& con, float foreground, float background) {
    SetColor(con, ToInteger(con, foreground), ToInteger(con, background));
}

}  // namespace

void DrawTitledBox(Console& con, float row, float column, float width, float height,
                   float foreground, float background) {
    Colors(con, foreground, background);
    FrameRow(con, row, column, TopLeft, width, Horizontal, TopRight);
    FrameRow(con, row + 1.0f, column, Vertical, width, ' ', Vertical);
    FrameRow(con, row + 2.0f, column, DividerLeft, width, Divider, DividerRight);
    // The last inside row. The bottom edge goes on row + height, so a box at row 3 with height 5
    // fills six rows, 3 to 8, and last is 7.
    const float last = (height - 1.0f) + row;
    // Starts below the divider; with height 3, last is row + 2 and the bottom edge follows the
    // divider directly.
    for (float r = row + 3.0f; r <= last; r += 1.0f)
        FrameRow(con, r, column, Vertical, width, ' ', Vertical);
    FrameRow(con, row + height, column, BottomLeft, width, Horizontal, BottomRight);
    SetColor(con, 15, 1);
}

void DrawBox(Console& con, float row, float column, float width, float height, float foreground,
             float background) {
    Colors(con, foreground, background);
    FrameRow(con, row, column, TopLeft, width, Horizontal, TopRight);
    const float last = (height - 1.0f) + row;
    for (float r = row + 1.0f; r <= last; r += 1.0f)
        FrameRow(con, r, column, Vertical, width, ' ', Vertical);
    // The box's own colours stay set afterwards, unlike in the titled form.
    FrameRow(con, row + height, column, BottomLeft, width, Horizontal, BottomRight);
}

void DrawTitledBox(Console& con, const Box& box) {
    DrawTitledBox(con, static_cast<float>(box.row), static_cast<float>(box.column),
                  static_cast<float>(box.width), static_cast<float>(box.height),
                  static_cast<float>(box.foreground), static_cast<float>(box.background));
}

void DrawBox(Console& con, const Box& box) {
    DrawBox(con, static_cast<float>(box.row), static_cast<float>(box.column),
            static_cast<float>(box.width), static_cast<float>(box.height),
            static_cast<float>(box.foreground), static_cast<float>(box.background));
}

void HotkeyItem(Console& con, std::string_view prefix, std::string_view hotkey,
                std::string_view rest, bool endsRow) {
    PrintText(con, prefix);
    SetColor(con, 15);
    PrintText(con, hotkey);
    SetColor(con, 7);
    if (endsRow)
        PrintLine(con, rest);
    else
        PrintText(con, rest);
}

void DrawMenuLines(Console& con, std::span<const MenuLine> lines) {
    for (const MenuLine& line : lines) {
        Locate(con, line.row, line.column);
        // After a line with a hotkey, KeepColour means 7, which HotkeyItem leaves behind.
        if (line.colour != KeepColour) SetColor(con, line.colour);
        // Without a hotkey, `rest` is not printed.
        if (line.hotkey.empty())
            PrintLine(con, line.text);
        else
            HotkeyItem(con, line.text, line.hotkey, line.rest);
    }
}

void ErrorTone(Console& con) {
    // Only this call needs the null check, since PlayTone takes a console without sound.
    if (con.sound) con.sound->ErrorToneStarts();
    PlayTone(con, 50, 0.25f);
    PlayTone(con, 500, 0.5f);
}

}  // namespace tw
