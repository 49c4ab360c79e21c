// The graphics build's screen driver, drawing through Allegro in a window,
// as the record the graphics program installs.
#pragma once

#include <string>

#include "glk/core/screen_driver.h"

extern const screen_driver allegro_screen_driver;

// What the program tells the driver before the display starts.
struct allegro_program_hooks {
    // The story's path as the command line named it, or null: the window's
    // title shows its file name.
    const char *(*story_path)();
    // What else runs on the Allegro system (the sound): stopped before the
    // system goes down for a shell escape or a fatal error, and started again
    // once a shell escape has brought the system back.
    void (*before_suspend)();
    void (*after_resume)();
};
// Null (the start value) for none.
void allegro_install_program_hooks(const allegro_program_hooks *hooks);
extern const allegro_program_hooks *allegro_installed_hooks;

// "vell", followed by " - " and the story's file name when a story was named.
std::string allegro_window_title(const char *story_path);

// The Allegro system the driver starts: autodetection, unless a test asks
// for SYSTEM_NONE.
extern int allegro_start_system;
