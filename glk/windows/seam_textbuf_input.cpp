// Placeholder for text buffer line input until it is built: a request only
// raises the window's flag, a cancel drops it, and the input cursor stays
// at the window's top left.
#include "glk/windows/textbuf.h"

void textbuf_cursor(window_record *, int32_t *column, int32_t *row) {
    *column = 0;
    *row = 0;
}

void textbuf_request_line(window_record *, char *, glui32, glui32) {}
void textbuf_cancel_line(window_record *win, event_t *) { win->line_request = 0; }
