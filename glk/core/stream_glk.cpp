// The Glk put and get functions: the current stream or a named one, with
// null streams reported.
#include <cstring>

#include "glk/core/message.h"
#include "glk/core/stream_record.h"

// With no current stream, stream_put_char returns on the null pointer, so output is dropped
// without an error; only the functions that name a stream report a null one.
void glk_put_char(unsigned char ch) { stream_put_char(current_stream, ch); }

void glk_put_char_stream(strid_t str, unsigned char ch) {
    if (!str) {
        library_error("put_char_stream: invalid ref");
        return;
    }
    stream_put_char(str, ch);
}

// The length comes from strlen, so the terminating zero is never written, and a null string writes
// nothing.
void glk_put_string(char *s) {
    if (current_stream && s) stream_put_buffer(current_stream, s, glui32(std::strlen(s)));
}

void glk_put_string_stream(strid_t str, char *s) {
    if (!str) {
        library_error("put_string_stream: invalid ref");
        return;
    }
    if (s) stream_put_buffer(str, s, glui32(std::strlen(s)));
}

// Unlike glk_put_string, exactly len bytes go out, zero bytes included.
void glk_put_buffer(char *buf, glui32 len) { stream_put_buffer(current_stream, buf, len); }

void glk_put_buffer_stream(strid_t str, char *buf, glui32 len) {
    if (!str) {
        library_error("put_buffer_stream: invalid ref");
        return;
    }
    stream_put_buffer(str, buf, len);
}

void glk_set_style(glui32 styl) { stream_set_style(current_stream, styl); }

void glk_set_style_stream(strid_t str, glui32 styl) {
    if (!str) {
        library_error("set_style_stream: invalid ref");
        return;
    }
    stream_set_style(str, styl);
}

glsi32 glk_get_char_stream(strid_t str) {
    if (!str) {
        library_error("get_char_stream: invalid ref");
        return -1;
    }
    return stream_get_char(str);
}

glui32 glk_get_line_stream(strid_t str, char *buf, glui32 len) {
    if (!str) {
        library_error("get_line_stream: invalid ref");
        // The null-stream answer has every bit set, the unsigned form of the -1 that get_char
        // gives.
        return 0xFFFFFFFF;
    }
    return stream_get_line(str, buf, len);
}

glui32 glk_get_buffer_stream(strid_t str, char *buf, glui32 len) {
    if (!str) {
        library_error("get_buffer_stream: invalid ref");
        return 0xFFFFFFFF;
    }
    return stream_get_buffer(str, buf, len);
}
