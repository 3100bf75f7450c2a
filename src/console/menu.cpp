/*
 * Repeats a menu of single keys: draw, wait for a matching key, run its choice, until one answers
 * Leave.
 */
#include "console/menu.h"

#include <string>

#include "console/frames.h"

namespace tw {

void RunMenu(Console& con, const std::function<void()>& draw,
             std::initializer_list<MenuChoice> choices) {
    for (;;) {
        draw();
        const MenuChoice* chosen = nullptr;
        while (!chosen) {
            const std::string key = UpperCase(WaitKey(con));
            // Of two choices with the same key the later one is taken.
            for (const MenuChoice& choice : choices)
                if (key == choice.key) chosen = &choice;
            if (!chosen) ErrorTone(con);
        }
        if (chosen->choose() == AfterChoice::Leave) return;
    }
}

}  // namespace tw
