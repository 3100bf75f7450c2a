#include <csignal>

#include "platform/curses_terminal.h"
