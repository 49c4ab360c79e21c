// Blank windows: they fill their box with a fixed pattern.
#pragma once

#include "glk/windows/windows.h"

struct blank_record {
    window_record *window;
};

// The window's record; false when memory runs out.
bool blank_create(window_record *win);
void blank_destroy(window_record *win);
void blank_rearrange(window_record *win, window_box box);
void blank_redraw(window_record *win);
