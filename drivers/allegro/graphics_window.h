// Graphics windows of the graphics build: each keeps an off-screen bitmap
// the size of its box in pixels, drawn on by the story and copied to the
// drawing surface when the window is redrawn.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "glk/windows/windows.h"

struct graphics_record {
    window_record *window;
    BITMAP *bitmap;      // none until the first rearrange, and while the box is empty
    glui32 background;   // 0xRRGGBB
    int32_t changed;     // drawn on since the last redraw
};

// A Glk colour (0xRRGGBB) as a pixel of the given bitmap.
int color_to_pixel(BITMAP *bitmap, glui32 color);
