// The curses screen driver, as the record the text-mode program installs.
#pragma once

#include "glk/core/screen_driver.h"

extern const screen_driver curses_screen_driver;

// Whether the locale's character set is UTF-8: such a terminal shows every
// Latin-1 character, so the program starts with the `latin` setting on.
bool curses_locale_is_utf8();
