// Operations of the window kinds that live elsewhere: text grids, and the
// graphics windows and pictures that each program supplies for its own
// display.
#pragma once

#include "glk/windows/windows.h"

// Text grids.
textgrid_record *textgrid_create(window_record *win);
void textgrid_destroy(window_record *win);
void textgrid_rearrange(window_record *win, window_box box);
void textgrid_redraw_all(window_record *win);
void textgrid_update(window_record *win);
void textgrid_clear(window_record *win);
void textgrid_put_char(window_record *win, unsigned char ch);
void textgrid_move_cursor(window_record *win, glui32 x, glui32 y);
// Where the grid's cursor stands; false when it has run off the grid.
bool textgrid_cursor(window_record *win, int32_t *column, int32_t *row);
void textgrid_request_line(window_record *win, char *buffer, glui32 maximum, glui32 initial);
void textgrid_cancel_line(window_record *win, event_t *event);

// Graphics windows and the pictures in text buffers, which each program
// draws its own way.  The graphical program installs its operations at
// start-up; a program that installs none cannot open graphics windows, and
// its text buffers draw no pictures.
struct textbuf_image;
struct graphics_operations {
    graphics_record *(*create)(window_record *win);  // null: no graphics window
    void (*destroy)(graphics_record *graphics);
    void (*rearrange)(window_record *win, window_box box);
    void (*redraw)(window_record *win);
    void (*update)(window_record *win);
    void (*clear)(window_record *win);
    void (*erase_rect)(window_record *win, glsi32 left, glsi32 top, glui32 width, glui32 height);
    void (*fill_rect)(window_record *win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                      glui32 height);
    void (*set_background)(window_record *win, glui32 color);
    void (*get_size)(window_record *win, glui32 *width, glui32 *height);
    // A Fixed split's size in cells for a graphics key window, whose size
    // the story gives in pixels.
    glui32 (*size_to_cells)(glui32 size, glui32 method);
    // Pictures in text buffers: queued by the redraw, drawn at its end.
    void (*queue_image)(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t row,
                        int32_t column, textbuf_image *image);
    void (*draw_queued_images)();
};
void windows_install_graphics(const graphics_operations *operations);
extern const graphics_operations *installed_graphics;

// Hyperlink captions of a window stream.
void link_caption_add_char(stream_record *str, unsigned char ch);
