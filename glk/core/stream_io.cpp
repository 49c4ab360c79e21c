// Moving data through streams: the put, get and style workers of each kind.
#include <cstring>

#include "glk/core/window_services.h"
#include "glk/core/message.h"
#include "glk/core/stream_record.h"

// Bytes left between a memory stream's position and its buffer end.
static glui32 memory_room(const stream_record *str) {
    // A memory stream opened without a buffer has null pointers here, so its room is 0 and every
    // write to it is dropped.
    return str->position < str->buffer_end ? glui32(str->buffer_end - str->position) : 0;
}

// end_of_data only grows: a write past the furthest byte so far extends how far a later seek may
// go.
static void memory_advance(stream_record *str, glui32 n) {
    str->position += n;
    if (str->position > str->end_of_data) str->end_of_data = str->position;
}

// A stream opened for both reading and writing must be repositioned between
// a read and a write; seeking to the current position does that.
static void file_turn(stream_record *str, glui32 direction) {
    // The seek is only needed on a change of direction. stream_io_none, set at open or after an
    // explicit seek, skips it, since that stream is already repositioned.
    if (str->last_io != stream_io_none && str->last_io != direction)
        fseeko(str->file, 0, SEEK_CUR);
    str->last_io = direction;
}

void stream_put_char(stream_record *str, unsigned char ch) {
    if (!str || !str->writable) return;
    // This is counted before the kind is checked, so a byte dropped by a full buffer or a refused
    // window still counts.
    str->writecount += 1;
    switch (str->kind) {
    case stream_kind_file:
        file_turn(str, stream_io_write);
        if (std::fputc(ch, str->file) == EOF) str->write_failed = 1;
        break;
    case stream_kind_memory:
        if (memory_room(str) == 0) break;
        *str->position = ch;
        memory_advance(str, 1);
        break;
    case stream_kind_window: {
        if (installed_window_services->line_request_pending(str->window)) {
            library_error("put_char: window has pending line request");
            break;
        }
        // busy marks this stream while its window's echo runs. An echo chain that leads back here
        // finds it set and stops, instead of recursing without end.
        str->busy = 1;
        installed_window_services->put_char(str->window, ch);
        stream_record *echo = installed_window_services->echo_stream(str->window);
        if (echo && !echo->busy) stream_put_char(echo, ch);
        str->busy = 0;
        break;
    }
    }
}

void stream_put_buffer(stream_record *str, const char *buf, glui32 len) {
    if (!str || !str->writable) return;
    // A null buffer counts as an empty one, so writecount is unchanged and no bytes move.
    if (!buf) len = 0;
    str->writecount += len;
    switch (str->kind) {
    case stream_kind_file:
        file_turn(str, stream_io_write);
        // A short write sets write_failed, which stream_store_buffer uses to keep a saved game
        // from replacing its old file.
        if (std::fwrite(buf, 1, len, str->file) != len) str->write_failed = 1;
        break;
    case stream_kind_memory: {
        // Only what fits is copied; the rest is dropped but was already counted. For example, 3
        // bytes of room and len 5 copy 3 bytes and add 5 to writecount.
        glui32 n = memory_room(str);
        if (n > len) n = len;
        if (n == 0) break;
        std::memmove(str->position, buf, n);
        memory_advance(str, n);
        break;
    }
    case stream_kind_window: {
        if (installed_window_services->line_request_pending(str->window)) {
            library_error("put_buffer: window has pending line request");
            break;
        }
        str->busy = 1;
        // Each byte goes to the window one at a time; the echo stream then gets the whole buffer
        // in one call.
        for (glui32 i = 0; i < len; ++i)
            installed_window_services->put_char(str->window, static_cast<unsigned char>(buf[i]));
        stream_record *echo = installed_window_services->echo_stream(str->window);
        if (echo && !echo->busy) stream_put_buffer(echo, buf, len);
        str->busy = 0;
        break;
    }
    }
}

void stream_put_line(stream_record *str, const char *buf, glui32 len) {
    stream_put_buffer(str, buf, len);
    stream_put_char(str, '\n');
}

void stream_set_style(stream_record *str, glui32 style) {
    if (!str || !str->writable || str->kind != stream_kind_window) return;
    // Values above 11 become 0. Non-window streams return earlier, so a style on a file or memory
    // stream does nothing.
    if (style > 11) style = 0;
    str->busy = 1;
    installed_window_services->style_set(str->window, style);
    stream_record *echo = installed_window_services->echo_stream(str->window);
    if (echo && !echo->busy) stream_set_style(echo, style);
    str->busy = 0;
}

static bool readable_data_stream(const stream_record *str) {
    // Window streams are write-only here, so every get worker answers them as at end of data.
    return str && str->readable && str->kind != stream_kind_window;
}

glsi32 stream_get_char(stream_record *str) {
    if (!readable_data_stream(str)) return -1;
    if (str->kind == stream_kind_file) {
        file_turn(str, stream_io_read);
        int ch = std::getc(str->file);
        if (ch == EOF) return -1;
        str->readcount += 1;
        return ch;
    }
    if (memory_room(str) == 0) return -1;
    // Reads stop at buffer_end, not end_of_data: a ReadWrite stream can read bytes past what was
    // written.
    unsigned char ch = *str->position;
    str->position += 1;
    str->readcount += 1;
    return ch;
}

glui32 stream_get_buffer(stream_record *str, char *buf, glui32 len) {
    if (!readable_data_stream(str) || !buf) return 0;
    glui32 n;
    if (str->kind == stream_kind_file) {
        file_turn(str, stream_io_read);
        // fread returns fewer than len at end of file or on an error, and only the bytes delivered
        // count.
        n = glui32(std::fread(buf, 1, len, str->file));
    } else {
        n = memory_room(str);
        if (n > len) n = len;
        if (n) std::memmove(buf, str->position, n);
        memory_advance(str, n);
    }
    str->readcount += n;
    return n;
}

// Reads up to len - 1 bytes, through a newline, and ends them with a zero.
// The count is of the bytes read, so a line holding a zero byte counts whole.
glui32 stream_get_line(stream_record *str, char *buf, glui32 len) {
    if (!readable_data_stream(str) || !buf || len == 0) return 0;
    // One byte is kept back for the terminator. For example, len 1 gives limit 0, so buf gets just
    // the zero and 0 is returned.
    glui32 limit = len - 1;
    glui32 n = 0;
    if (str->kind == stream_kind_file) {
        file_turn(str, stream_io_read);
        while (n < limit) {
            int ch = std::getc(str->file);
            if (ch == EOF) break;
            buf[n++] = char(ch);
            if (ch == '\n') break;
        }
    } else {
        glui32 room = memory_room(str);
        if (limit > room) limit = room;
        while (n < limit) {
            // The loop reads by index, and position moves once, by n, after the line ends.
            unsigned char ch = str->position[n];
            buf[n++] = char(ch);
            if (ch == '\n') break;
        }
        str->position += n;
    }
    // n is at most len - 1 here, so the terminator always fits.
    buf[n] = '\0';
    str->readcount += n;
    return n;
}
