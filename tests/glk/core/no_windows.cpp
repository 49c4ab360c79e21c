// For core tests that open no window: the window side of window streams,
// which the window system supplies in the full library.
#include "glk/core/services.h"

void window_put_char(window_record *, unsigned char) {}
void windows_drop_echo(stream_record *) {}
int window_line_request_pending(const window_record *) { return 0; }
stream_record *window_echo_stream(const window_record *) { return nullptr; }
void window_style_set(window_record *, glui32) {}
