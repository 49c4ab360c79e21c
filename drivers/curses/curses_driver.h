// The curses screen driver, as the record the text-mode program installs.
#pragma once

#include "glk/core/screen_driver.h"

extern const screen_driver curses_screen_driver;
