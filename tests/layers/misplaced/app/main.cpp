#include <csignal>

#include "platform/tty_terminal.h"
