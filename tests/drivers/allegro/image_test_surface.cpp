/*
 * Starts Allegro once with no display at 16-bit depth and X11 channel shifts, rebuilds the
 * driver's drawing surface as a cleared memory bitmap, and reads pixels back as separate red,
 * green and blue. Reset starts Allegro itself, so a test may call it first.
 */
#include "tests/drivers/allegro/image_test_surface.h"

#include <cerrno>
#include <cstdlib>

#include "drivers/allegro/allegro_surface.h"

void image_test_allegro_start() {
    static bool started = false;
    if (started) return;
    started = true;
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    set_color_depth(16);
    // Red above blue, as an X11 display lays its pixels out.
    _rgb_r_shift_16 = 11, _rgb_g_shift_16 = 5, _rgb_b_shift_16 = 0;
    // The 24- and 32-bit shifts are set too, so a bitmap of any of these depths is read with one
    // layout.
    _rgb_r_shift_24 = 16, _rgb_g_shift_24 = 8, _rgb_b_shift_24 = 0;
    _rgb_r_shift_32 = 16, _rgb_g_shift_32 = 8, _rgb_b_shift_32 = 0, _rgb_a_shift_32 = 24;
}

void image_test_surface_reset(int32_t width, int32_t height, int32_t cell_width,
                              int32_t cell_height, int clear) {
    image_test_allegro_start();
    // The old target is destroyed first, so repeated resets hold one bitmap.
    if (allegro_surface.target) destroy_bitmap(allegro_surface.target);
    allegro_surface.target = create_bitmap(width, height);
    clear_to_color(allegro_surface.target, clear);
    allegro_surface.width = width;
    allegro_surface.height = height;
    allegro_surface.cell_width = cell_width;
    allegro_surface.cell_height = cell_height;
}

pixel_rgb pixel_at(BITMAP *bitmap, int x, int y) {
    // Decoding uses the bitmap's own depth, not the global colour depth.
    const int depth = bitmap_color_depth(bitmap);
    const int c = getpixel(bitmap, x, y);
    return pixel_rgb{getr_depth(depth, c), getg_depth(depth, c), getb_depth(depth, c)};
}
