// Graphics windows and the pictures in text buffers, as the graphical
// program installs them in the window system.
#include "drivers/allegro/graphics_window.h"
#include "drivers/allegro/picture_textbuf.h"

const graphics_operations allegro_graphics_operations = {
    .kind =
        {
            .type = wintype_Graphics,
            .create = graphics_create,
            .destroy = graphics_destroy,
            .rearrange = graphics_rearrange,
            .redraw = graphics_redraw,
            .update = graphics_update,
            .clear = graphics_clear,
            .get_size = graphics_get_size,
            .fixed_cells = graphics_size_to_cells,
        },
    .erase_rect = graphics_erase_rect,
    .fill_rect = graphics_fill_rect,
    .set_background = graphics_set_background,
    .queue_image = textbuf_queue_image,
    .draw_queued_images = textbuf_draw_queued_images,
};
