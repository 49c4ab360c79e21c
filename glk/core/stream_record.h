// Streams: the record of a window, file or memory stream, the stream list
// and current stream, and the workers that the Glk stream functions use.
#pragma once

#include <cstdio>

#include "glk/glk.h"

constexpr glui32 kStreamMagic = 0x204D;

enum : glui32 {
    stream_kind_file = 1,
    stream_kind_window = 2,
    stream_kind_memory = 3,
};

// Last transfer on a file stream, so that a stream that both reads and writes
// repositions when the direction changes.
enum : glui32 {
    stream_io_none = 0,
    stream_io_read = 1,
    stream_io_write = 2,
};

struct link_span;

// Type code under which a memory stream's buffer is retained.
inline constexpr char kRetainedBufferType[] = "&+#!Cn";

struct stream_record {
    glui32 magic;         // kStreamMagic while alive, 0 while being deleted
    glui32 rock;
    glui32 kind;          // stream_kind_*
    glui32 readcount;     // bytes delivered by the get functions
    glui32 writecount;    // bytes offered to the put functions, dropped ones too
    glui32 readable;
    glui32 writable;
    window_record *window;
    std::FILE *file;
    unsigned char *buffer_start;
    unsigned char *position;
    unsigned char *buffer_end;
    unsigned char *end_of_data; // seeks stop here; reads stop at buffer_end
    glui32 buffer_length;
    dispatch_rock array_rock;  // retained-array registry's rock for the buffer
    dispatch_rock disprock;    // object registry's rock (class 1)
    link_span *link_spans; // newest hyperlink span
    stream_record *next;  // older
    stream_record *prev;  // newer
    glui32 last_io;       // stream_io_*: file streams only
    glui32 busy;          // 1 while output passes through it (stops echo cycles)
    glui32 write_failed;  // 1 once a write or flush of a file stream failed
    // A saved game being written beside its target: the temporary file that
    // takes the bytes and the file it replaces when the stream closes whole
    // (both names as they are on disk).
    char *temp_name;
    char *target_name;
};

// The stream list (newest first) and the current output stream.
extern stream_record *stream_list;
extern stream_record *current_stream;

stream_record *stream_create_record(glui32 kind, glui32 readable, glui32 writable, glui32 rock);
void stream_delete_record(stream_record *str);
void stream_fill_result(const stream_record *str, stream_result_t *result);
void streams_close_files();
// For a run that ends without closing its streams (a fatal error, through
// std::exit): every file stream's buffered bytes go to its file, and a saved
// game still being written is abandoned (its temporary file removed, the
// old file left as it was).
void streams_flush_at_abnormal_end();
void stream_set_current(stream_record *str);

// Where a stream keeps its dispatch rock, for the dispatch layer.
dispatch_rock *stream_dispatch_rock(strid_t str);

// The platform open mode for a Glk file mode ("b" unless in text mode), or
// null for a mode that Glk does not define.
const char *stream_file_mode(glui32 fmode, glui32 textmode);

stream_record *stream_open_window(window_record *win);
// `pathname` is a name as it is on disk (the story file's, from the command
// line), not a Latin-1 name of the library.
stream_record *stream_open_pathname(const char *pathname, glui32 textmode, glui32 rock);

void stream_put_char(stream_record *str, unsigned char ch);
void stream_put_buffer(stream_record *str, const char *buf, glui32 len);
void stream_put_line(stream_record *str, const char *buf, glui32 len);
void stream_set_style(stream_record *str, glui32 style);
glsi32 stream_get_char(stream_record *str);
glui32 stream_get_buffer(stream_record *str, char *buf, glui32 len);
glui32 stream_get_line(stream_record *str, char *buf, glui32 len);
