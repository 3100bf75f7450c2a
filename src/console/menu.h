// The single-key menu that the program's screens share: a drawn menu, one
// key per choice, and ErrorTone for any other key.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "console/console.h"

namespace tw {

// What a menu does once a choice has run.
enum class AfterChoice { DrawAgain, Leave };

struct MenuChoice {
    std::string_view key;  // upper case; a letter is taken in either case
    std::function<AfterChoice()> choose;
};

// Draws the menu with `draw` and waits for a key. A choice's key runs the
// choice, after which the menu is drawn again or left as the choice says;
// any other key gets ErrorTone and the menu waits on as it stands.
void RunMenu(Console& con, const std::function<void()>& draw,
             std::initializer_list<MenuChoice> choices);

}  // namespace tw
