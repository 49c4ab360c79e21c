// Allegro for tests: started without a display (memory bitmaps only) in the
// screen's 16-bit depth with the pixel layouts of an X11 display, and the
// driver's drawing surface set to a memory bitmap.
#pragma once

#include <allegro.h>

#include <cstdint>

// Starts Allegro once per test program; later calls do nothing.
void image_test_allegro_start();

// Makes the drawing surface a fresh memory bitmap of the given size,
// cleared to `clear` (a pixel value), with cells of the given size.
void image_test_surface_reset(int32_t width, int32_t height, int32_t cell_width,
                              int32_t cell_height, int clear);

struct pixel_rgb {
    int r, g, b;
};
pixel_rgb pixel_at(BITMAP *bitmap, int x, int y);
