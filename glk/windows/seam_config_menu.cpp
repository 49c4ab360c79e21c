// Placeholder for the configuration menu until the setup screens are
// built: the setup key only repaints the screen.
#include "glk/windows/keymaps.h"

void config_menu() {}
