#include "dialogs/file_message.h"
