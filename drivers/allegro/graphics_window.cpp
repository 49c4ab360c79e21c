// The graphics window kind: its bitmap follows the window's box, keeping
// the old picture in the top-left corner; rectangles are filled in the
// story's colours; redraws copy the bitmap onto the drawing surface.
#include "drivers/allegro/graphics_window.h"

#include <algorithm>
#include <cstdlib>

#include "drivers/allegro/allegro_surface.h"
#include "drivers/allegro/image_blit.h"
#include "glk/windows/kinds.h"

namespace {

// Background that a new window's bitmap is cleared to at its first rearrange, until the story sets
// another.
constexpr glui32 kWhite = 0xFFFFFF;

// Null for a null window, so every operation below can test one pointer and return quietly.
graphics_record *graphics_of(window_record *win) { return win ? win->data.graphics : nullptr; }

// Pixels of `cells` cells of `size` pixels each; 0 for an empty span.
int64_t span_pixels(int32_t from, int32_t to, int32_t size) {
    // Widths are worked out in 64 bits so that a huge box cannot overflow. For example, a box from
    // column 2 to column 10 with 8-pixel cells gives (10 - 2) * 8 = 64 pixels.
    if (to <= from || size <= 0) return 0;
    return (int64_t(to) - from) * size;
}

// The rectangle is clipped to the bitmap in 64 bits before Allegro sees it. For example, left -5
// and width 10 on a 100-pixel bitmap give x0 0 and x1 5. rectfill takes inclusive corners, hence
// the -1. The changed flag is set only when some pixel was filled, so the next update knows to
// redraw.
void fill_clipped(graphics_record *g, glui32 color, glsi32 left, glsi32 top, glui32 width,
                  glui32 height) {
    BITMAP *bitmap = g->bitmap;
    if (!bitmap || width == 0 || height == 0) return;
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t y0 = std::max<int64_t>(top, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(left) + width, bitmap->w);
    const int64_t y1 = std::min<int64_t>(int64_t(top) + height, bitmap->h);
    if (x0 >= x1 || y0 >= y1) return;
    rectfill(bitmap, int(x0), int(y0), int(x1 - 1), int(y1 - 1), color_to_pixel(bitmap, color));
    g->changed = 1;
}

}  // namespace

// Splits 0xRRGGBB into its bytes and builds a pixel at the bitmap's own depth. For example,
// 0xFF8000 becomes r 255, g 128, b 0.
int color_to_pixel(BITMAP *bitmap, glui32 color) {
    return makecol_depth(bitmap_color_depth(bitmap), (color >> 16) & 0xFF, (color >> 8) & 0xFF,
                         color & 0xFF);
}

// calloc leaves bitmap null and changed 0, so the window has no pixels until graphics_rearrange
// gives it a box.
bool graphics_create(window_record *win) {
    graphics_record *g = static_cast<graphics_record *>(std::calloc(1, sizeof(graphics_record)));
    if (!g) return false;
    g->window = win;
    g->background = kWhite;
    win->data.graphics = g;
    return true;
}

void graphics_destroy(window_record *win) {
    graphics_record *g = graphics_of(win);
    if (!g) return;
    if (g->bitmap) destroy_bitmap(g->bitmap);
    std::free(g);
}

// A box without pixels keeps no bitmap at all: Allegro would make one of
// size zero, which nothing could draw on.
void graphics_rearrange(window_record *win, window_box box) {
    // The box is stored even when there is no record, so redraw positions stay current.
    win->box = box;
    graphics_record *g = graphics_of(win);
    if (!g) return;
    const int64_t width = span_pixels(box.left, box.right, allegro_surface.cell_width);
    const int64_t height = span_pixels(box.top, box.bottom, allegro_surface.cell_height);
    // The old bitmap is kept until the new one exists, so its picture can be copied into the new
    // top-left corner. It is freed afterwards in every case.
    BITMAP *old = g->bitmap;
    g->bitmap = nullptr;
    // create_bitmap takes int, so spans past INT32_MAX get no bitmap.
    if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
        g->bitmap = create_bitmap(int(width), int(height));
    if (g->bitmap) {
        // Clearing first means that the part a larger box adds shows the background rather than
        // leftover memory.
        clear_to_color(g->bitmap, color_to_pixel(g->bitmap, g->background));
        if (old) image_blit_clipped(old, g->bitmap, 0, 0, image_clip_whole(g->bitmap));
    }
    if (old) destroy_bitmap(old);
    g->changed = 1;
}

// changed is cleared before the early return, so a window with no bitmap or no target stops asking
// for redraws. The pixel position is cell coordinates times the cell size, in 64 bits, and
// clipping is left to image_blit_clipped.
void graphics_redraw(window_record *win) {
    graphics_record *g = graphics_of(win);
    if (!g) return;
    g->changed = 0;
    BITMAP *target = allegro_surface.target;
    if (!g->bitmap || !target) return;
    const int64_t x = int64_t(win->box.left) * allegro_surface.cell_width;
    const int64_t y = int64_t(win->box.top) * allegro_surface.cell_height;
    image_blit_clipped(g->bitmap, target, x, y, image_clip_whole(target));
}

void graphics_update(window_record *win) {
    graphics_record *g = graphics_of(win);
    if (g && g->changed) graphics_redraw(win);
}

void graphics_clear(window_record *win) {
    graphics_record *g = graphics_of(win);
    if (!g || !g->bitmap) return;
    // A window with no bitmap has nothing to clear. Otherwise the whole bitmap is erased to the
    // background through the same clipped fill.
    graphics_erase_rect(win, 0, 0, glui32(g->bitmap->w), glui32(g->bitmap->h));
}

void graphics_erase_rect(window_record *win, glsi32 left, glsi32 top, glui32 width, glui32 height) {
    graphics_record *g = graphics_of(win);
    if (g) fill_clipped(g, g->background, left, top, width, height);
}

void graphics_fill_rect(window_record *win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                        glui32 height) {
    graphics_record *g = graphics_of(win);
    if (g) fill_clipped(g, color, left, top, width, height);
}

// Only later erases, clears and rearranges use the new colour. Pixels already drawn keep theirs.
void graphics_set_background(window_record *win, glui32 color) {
    graphics_record *g = graphics_of(win);
    if (g) g->background = color;
}

// With no record or no bitmap both sizes are 0. Either pointer may be null and is then skipped.
void graphics_get_size(window_record *win, glui32 *width, glui32 *height) {
    graphics_record *g = graphics_of(win);
    const BITMAP *bitmap = g ? g->bitmap : nullptr;
    if (width) *width = bitmap ? glui32(bitmap->w) : 0;
    if (height) *height = bitmap ? glui32(bitmap->h) : 0;
}

// Far more cells than any screen has stay far more, never negative.
int32_t graphics_size_to_cells(glui32 size, glui32 method) {
    // Left and right splits count cells across, in cell widths. Above and below splits count in
    // cell heights. The division rounds up: 20 pixels with 8-pixel cells give (20 + 7) / 8 = 3
    // cells. With no cell size the pixel count itself is used, and anything past INT32_MAX is
    // capped there.
    const glui32 direction = method & winmethod_DirMask;
    const int32_t cell = direction == winmethod_Left || direction == winmethod_Right
                             ? allegro_surface.cell_width
                             : allegro_surface.cell_height;
    const uint64_t cells = cell > 0 ? (uint64_t(size) + uint64_t(cell) - 1) / uint64_t(cell) : size;
    return cells > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(cells);
}
