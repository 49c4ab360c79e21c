// Graphics windows and inline pictures in the text-mode program.  A graphics
// window cannot be opened: graphics_create makes no record, so the window
// tree takes the new window back.  Text buffers never hold a picture to
// draw.
#include "glk/windows/kinds.h"
#include "glk/windows/textbuf.h"

graphics_record *graphics_create(window_record *) { return nullptr; }

glui32 graphics_size_to_cells(glui32 size, glui32) { return size; }

// No graphics window exists, so nothing calls these.
void graphics_destroy(graphics_record *) {}
void graphics_rearrange(window_record *, window_box) {}
void graphics_redraw(window_record *) {}
void graphics_update(window_record *) {}
void graphics_clear(window_record *) {}
void graphics_erase_rect(window_record *, glsi32, glsi32, glui32, glui32) {}
void graphics_fill_rect(window_record *, glui32, glsi32, glsi32, glui32, glui32) {}
void graphics_set_background(window_record *, glui32) {}
void graphics_get_size(window_record *, glui32 *width, glui32 *height) {
    if (width) *width = 0;
    if (height) *height = 0;
}

void textbuf_queue_image(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, textbuf_image *) {}
void textbuf_draw_queued_images() {}
