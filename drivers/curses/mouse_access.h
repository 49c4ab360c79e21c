// The mouse as the text-mode driver sees it: press and release counts and
// positions of the left button, kept like a DOS mouse driver keeps them, and
// the click rule on top.  Events come from ncurses mouse reports; positions
// are character cells.
#pragma once

#include <cstdint>

// The answer of a press or release query: how many since the previous query
// of the same kind, and where the last one was.
struct mouse_button_report {
    int32_t count = 0;
    int32_t x = 0, y = 0;
};

// Feeds one left-button event, as the terminal reported it.
void mouse_access_press(int32_t x, int32_t y);
void mouse_access_release(int32_t x, int32_t y);

// Detects the mouse and clears every count and record; 1 when present.
int32_t mousedrv_reset();
void mousedrv_show();
void mousedrv_hide();
// 1 for a completed click (a press and a release at the same position);
// always writes the recorded press position to x and y.
int32_t mousedrv_click(int32_t *x, int32_t *y);

// Supplied by the terminal glue: turn mouse reporting on or off, and whether
// the terminal can report the mouse at all.
bool mouse_reporting_detect();
void mouse_reporting_set(bool on);
