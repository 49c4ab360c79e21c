// Graphics windows and the pictures in text buffers, as the graphical
// program installs them in the window system.
#include "drivers/allegro/graphics_window.h"
#include "drivers/allegro/picture_textbuf.h"

const graphics_operations allegro_graphics_operations = {
    graphics_create,         graphics_destroy,    graphics_rearrange,     graphics_redraw,
    graphics_update,         graphics_clear,      graphics_erase_rect,    graphics_fill_rect,
    graphics_set_background, graphics_get_size,   graphics_size_to_cells, textbuf_queue_image,
    textbuf_draw_queued_images,
};
