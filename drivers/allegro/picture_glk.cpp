// The Glk picture calls of the graphics build.  They answer -1 (all bits
// set) when they drew and 0 when they did not.
#include <cstdint>

#include "drivers/allegro/graphics_window.h"
#include "drivers/allegro/image_blit.h"
#include "drivers/allegro/picture_cache.h"
#include "drivers/allegro/picture_glk.h"
#include "drivers/allegro/picture_textbuf.h"
#include "glk/core/message.h"

namespace {

constexpr glui32 kDrawn = 0xFFFFFFFF;
// Allegro's stretching works in int; larger sizes are refused.
constexpr glui32 kMaxScaledSide = 32767;

bool is_graphics(const window_record *win) { return win && win->type == wintype_Graphics; }

// Whether the rectangle of `width` x `height` at (x, y) touches the bitmap.
bool touches(const BITMAP *bitmap, int64_t x, int64_t y, int64_t width, int64_t height) {
    return x < bitmap->w && y < bitmap->h && x + width > 0 && y + height > 0;
}

}  // namespace

int32_t window_can_draw_images(uint32_t wintype) {
    return wintype == wintype_TextBuffer || wintype == wintype_Graphics ? 1 : 0;
}

glui32 glk_image_get_info(glui32 image, glui32 *width, glui32 *height) {
    BITMAP *bitmap = image_cache_get(image);
    if (!bitmap) return 0;
    if (width) *width = glui32(bitmap->w);
    if (height) *height = glui32(bitmap->h);
    return kDrawn;
}

glui32 glk_image_draw(winid_t win, glui32 image, glsi32 val1, glsi32 val2) {
    if (win && win->type == wintype_TextBuffer) {
        // The placeholder would land inside the line being typed.
        if (win->line_request) {
            library_error("image_draw: window has pending line request");
            return 0;
        }
        return textbuf_insert_image(win, image, val1);
    }
    if (!is_graphics(win)) {
        library_error("image_draw: graphics supported only in graphics windows.");
        return 0;
    }
    BITMAP *bitmap = image_cache_get(image);
    if (!bitmap) return 0;
    graphics_record *g = win->data.graphics;
    if (g->bitmap && image_blit_clipped(bitmap, g->bitmap, val1, val2, image_clip_whole(g->bitmap)))
        g->changed = 1;
    return kDrawn;
}

glui32 glk_image_draw_scaled(winid_t win, glui32 image, glsi32 val1, glsi32 val2, glui32 width,
                             glui32 height) {
    if (!is_graphics(win)) {
        library_error("image_draw_scaled: graphics supported only in graphics windows.");
        return 0;
    }
    if (width > kMaxScaledSide || height > kMaxScaledSide) return 0;
    BITMAP *bitmap = image_cache_get(image);
    if (!bitmap) return 0;
    graphics_record *g = win->data.graphics;
    if (width == 0 || height == 0 || !g->bitmap || !touches(g->bitmap, val1, val2, width, height))
        return kDrawn;
    stretch_blit(bitmap, g->bitmap, 0, 0, bitmap->w, bitmap->h, val1, val2, int(width),
                 int(height));
    g->changed = 1;
    return kDrawn;
}

void glk_window_flow_break(winid_t) {
    library_error("window_flow_break: graphics not supported in text buffers.");
}
