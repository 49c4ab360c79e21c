// The graphics build's screen driver, drawing through Allegro in a window,
// as the record the graphics program installs.
#pragma once

#include <string>

#include "glk/core/screen_driver.h"

extern const screen_driver allegro_screen_driver;

// The window's title, taken at start: "vell", followed by " - " and the
// story's file name when a story was named.
std::string allegro_window_title(const char *story_path);

// The Allegro system the driver starts: autodetection, unless a test asks
// for SYSTEM_NONE.
extern int allegro_start_system;
