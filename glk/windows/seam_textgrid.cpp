// Placeholder for text grid windows until they are built: a grid keeps its
// box and otherwise shows and takes nothing.
#include <cstdlib>

#include "glk/windows/kinds.h"

// The grid's kind data holds only the link back to its window.
struct textgrid_record {
    window_record *window;
};

// Allocates zeroed kind data and links it to the window; null when the allocation fails.
textgrid_record *textgrid_create(window_record *win) {
    textgrid_record *grid = static_cast<textgrid_record *>(std::calloc(1, sizeof(textgrid_record)));
    if (grid) grid->window = win;
    return grid;
}

// Nulling the pointer after the free means a second destroy frees null and does nothing.
void textgrid_destroy(window_record *win) {
    std::free(win->data.textgrid);
    win->data.textgrid = nullptr;
}

// Stores the new box, so the grid keeps its place in the layout though nothing is drawn in it.
void textgrid_rearrange(window_record *win, window_box box) { win->box = box; }
void textgrid_redraw_all(window_record *) {}
void textgrid_update(window_record *) {}
void textgrid_clear(window_record *) {}
void textgrid_put_char(window_record *, unsigned char) {}
void textgrid_move_cursor(window_record *, glui32, glui32) {}

// The input cursor always reports column 0, row 0, the grid's top left.
void textgrid_cursor(window_record *, int32_t *column, int32_t *row) {
    *column = 0;
    *row = 0;
}

void textgrid_request_line(window_record *, char *, glui32, glui32) {}
// A cancel only clears the line-request flag and leaves the event untouched.
void textgrid_cancel_line(window_record *win, event_t *) { win->line_request = 0; }
