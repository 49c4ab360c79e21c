// The Glk interface as the story and the VM see it: types, event and stream
// result records, and the library's functions.
#pragma once

#include <cstdint>

typedef uint32_t glui32;
typedef int32_t glsi32;

struct window_record;
struct stream_record;
struct fileref_record;
struct sound_channel_record;

typedef window_record *winid_t;
typedef stream_record *strid_t;
typedef fileref_record *frefid_t;
typedef sound_channel_record *schanid_t;

struct event_t {
    glui32 type;
    winid_t win;
    glui32 val1, val2;
};

struct stream_result_t {
    glui32 readcount;
    glui32 writecount;
};

enum : glui32 {
    seekmode_Start = 0,
    seekmode_Current = 1,
    seekmode_End = 2,
};

enum : glui32 {
    filemode_Write = 0x01,
    filemode_Read = 0x02,
    filemode_ReadWrite = 0x03,
    filemode_WriteAppend = 0x05,
};

// Streams.
void glk_stream_set_position(strid_t str, glsi32 pos, glui32 seekmode);
glui32 glk_stream_get_position(strid_t str);
glui32 glk_get_buffer_stream(strid_t str, char *buf, glui32 len);
strid_t glk_stream_open_memory(char *buf, glui32 buflen, glui32 fmode, glui32 rock);
void glk_put_char(unsigned char ch);

// Library services outside the Glk API proper.
strid_t stream_open_pathname(const char *pathname, glui32 textmode, glui32 rock);
