// The graphics build's screen driver, drawing through Allegro in a window,
// as the record the graphics program installs.
#pragma once

#include "glk/core/screen_driver.h"

extern const screen_driver allegro_screen_driver;

// The Allegro system the driver starts: autodetection, unless a test asks
// for SYSTEM_NONE.
extern int allegro_start_system;
