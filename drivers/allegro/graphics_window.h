// Graphics windows of the graphics build: each keeps an off-screen bitmap
// the size of its box in pixels, drawn on by the story and copied to the
// drawing surface when the window is redrawn.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "glk/windows/kinds.h"
#include "glk/windows/windows.h"

struct graphics_record {
    window_record *window;
    BITMAP *bitmap;      // none until the first rearrange, and while the box is empty
    glui32 background;   // 0xRRGGBB
    int32_t changed;     // drawn on since the last redraw
};

// A Glk colour (0xRRGGBB) as a pixel of the given bitmap.
int color_to_pixel(BITMAP *bitmap, glui32 color);

// The window kind's operations (the window system calls them through the
// kind's record in graphics_operations, glk/windows/kinds.h).
bool graphics_create(window_record *win);
void graphics_destroy(window_record *win);
void graphics_rearrange(window_record *win, window_box box);
void graphics_redraw(window_record *win);
void graphics_update(window_record *win);
void graphics_clear(window_record *win);
void graphics_erase_rect(window_record *win, glsi32 left, glsi32 top, glui32 width, glui32 height);
void graphics_fill_rect(window_record *win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                        glui32 height);
void graphics_set_background(window_record *win, glui32 color);
void graphics_get_size(window_record *win, glui32 *width, glui32 *height);
// A Fixed split's size in pixels as cells across the split's direction,
// rounded up.
int32_t graphics_size_to_cells(glui32 size, glui32 method);

// Graphics windows and pictures in text buffers, as the graphical program
// installs them.
extern const graphics_operations allegro_graphics_operations;
