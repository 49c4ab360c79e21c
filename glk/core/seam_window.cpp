// Placeholders for the window records that window streams write to: no
// window takes output, waits for a line or has an echo stream yet.
#include "glk/core/seams.h"

void window_put_char(window_record *, unsigned char) {}
void windows_drop_echo(stream_record *) {}
int window_line_request_pending(const window_record *) { return 0; }
stream_record *window_echo_stream(const window_record *) { return nullptr; }
void window_style_set(window_record *, glui32) {}
