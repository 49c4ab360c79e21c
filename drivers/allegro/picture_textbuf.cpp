// Text-buffer pictures.  A picture enters the text as the placeholder byte
// 1 with a record of its size in cells; the layout gives it room, and the
// redraw queues it so that it is drawn over the finished rows, clipped to
// the window's box.
#include "drivers/allegro/picture_textbuf.h"

#include <algorithm>
#include <cstdlib>

#include "drivers/allegro/allegro_colors.h"
#include "drivers/allegro/allegro_surface.h"
#include "drivers/allegro/image_blit.h"
#include "drivers/allegro/picture_cache.h"
#include "glk/core/attributes.h"
#include "glk/core/settings.h"

namespace {

image_draw_request *sDrawQueue = nullptr;  // most recently queued first

int32_t cells_for(int32_t pixels, int32_t cell) {
    if (cell <= 0) cell = 1;
    return int32_t((int64_t(pixels) + cell - 1) / cell);
}

bool at_line_start(const textbuf_record *tb) {
    return tb->length == 0 || tb->text[tb->length - 1] == '\n';
}

// The text redraw passes over the cells the layout gave a picture on its
// row, so they still hold whatever was drawn there before (part of a glyph
// or of another picture, after scrolling).  They are cleared to the
// window's background, as its blanks are, before any picture is drawn: a
// picture narrower or lower than its cells leaves that background beside it.
void clear_cells(const image_draw_request &request) {
    BITMAP *target = allegro_surface.target;
    if (!target) return;
    const int64_t cw = allegro_surface.cell_width, ch = allegro_surface.cell_height;
    const int64_t left = std::max<int64_t>({request.column * cw, request.left * cw, 0});
    const int64_t right = std::min<int64_t>(
        {(int64_t(request.column) + request.image->width) * cw, request.right * cw, target->w});
    const int64_t top = std::max<int64_t>({request.row * ch, request.top * ch, 0});
    const int64_t bottom = std::min<int64_t>({(int64_t(request.row) + 1) * ch, request.bottom * ch, target->h});
    if (left >= right || top >= bottom) return;
    const text_attribute blank = attribute_from_colors(library_settings.fg, request.background);
    rectfill(target, int(left), int(top), int(right - 1), int(bottom - 1),
             surface_pixel(background_color(blank)));
}

void draw_request(const image_draw_request &request) {
    BITMAP *target = allegro_surface.target;
    BITMAP *picture = image_cache_get(glui32(request.image->picture));
    if (!target || !picture) return;
    const int64_t cw = allegro_surface.cell_width, ch = allegro_surface.cell_height;
    const int64_t w = picture->w, h = picture->h;
    int64_t x = request.column * cw;
    const int64_t row_top = request.row * ch;
    int64_t y = row_top + ch - h;  // bottom on the row's bottom
    switch (request.image->alignment) {
    case imagealign_InlineDown: y = row_top; break;
    case imagealign_InlineCenter: y = row_top + (ch - h) / 2; break;
    case imagealign_MarginRight: x = request.right * cw - w; break;
    default: break;
    }
    const image_clip window = {request.left * cw, request.top * ch, request.right * cw,
                               request.bottom * ch};
    image_blit_clipped(picture, target, x, y, window);
}

}  // namespace

glui32 textbuf_insert_image(window_record *win, glui32 picture, glsi32 alignment) {
    textbuf_record *tb = win->data.textbuf;
    if (alignment < glsi32(imagealign_InlineUp) || alignment > glsi32(imagealign_MarginRight))
        alignment = imagealign_InlineUp;
    const bool margin = alignment == imagealign_MarginLeft || alignment == imagealign_MarginRight;
    if (!tb || (margin && !at_line_start(tb))) return 0;
    BITMAP *bitmap = image_cache_get(picture);
    if (!bitmap) return 0;
    textbuf_image *image = static_cast<textbuf_image *>(std::calloc(1, sizeof(textbuf_image)));
    if (!image) return 0;
    image->alignment = alignment;
    image->width = cells_for(bitmap->w, allegro_surface.cell_width);
    image->height = cells_for(bitmap->h, allegro_surface.cell_height);
    image->position = tb->length;
    image->picture = int32_t(picture);
    image->next = tb->pictures;
    tb->pictures = image;
    textbuf_put_char(win, 1);
    if (alignment == imagealign_MarginRight) textbuf_put_char(win, '\n');
    return 0xFFFFFFFF;
}

void textbuf_queue_image(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t row,
                         int32_t column, int32_t background, textbuf_image *image) {
    image_draw_request *request =
        static_cast<image_draw_request *>(std::malloc(sizeof(image_draw_request)));
    if (!request) return;
    *request = image_draw_request{left, top, right, bottom, row, column, background, image, sDrawQueue};
    sDrawQueue = request;
}

void textbuf_draw_queued_images() {
    for (const image_draw_request *request = sDrawQueue; request; request = request->next)
        clear_cells(*request);
    while (sDrawQueue) {
        image_draw_request *request = sDrawQueue;
        sDrawQueue = request->next;
        draw_request(*request);
        std::free(request);
    }
}
