// Operations of the window kinds that live elsewhere: text grids, and the
// graphics windows and pictures that each program supplies for its own
// display (the text-mode program cannot open graphics windows).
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
void textgrid_cursor(window_record *win, int32_t *column, int32_t *row);
void textgrid_request_line(window_record *win, char *buffer, glui32 maximum, glui32 initial);
void textgrid_cancel_line(window_record *win, event_t *event);

// Graphics windows (each program's own).
graphics_record *graphics_create(window_record *win);
void graphics_destroy(graphics_record *graphics);
void graphics_rearrange(window_record *win, window_box box);
void graphics_redraw(window_record *win);
void graphics_update(window_record *win);
void graphics_clear(window_record *win);
void graphics_erase_rect(window_record *win, glsi32 left, glsi32 top, glui32 width, glui32 height);
void graphics_fill_rect(window_record *win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                        glui32 height);
void graphics_set_background(window_record *win, glui32 color);
void graphics_get_size(window_record *win, glui32 *width, glui32 *height);
glui32 graphics_size_to_cells(glui32 size, glui32 method);

// Hyperlink captions of a window stream.
void link_caption_add_char(stream_record *str, unsigned char ch);
