// The Glk interface as the story and the VM see it: types, event and stream
// result records, named constants and the library's functions.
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

// The word every Glk object record carries for the object registry.  It is
// pointer-sized: the VM keeps a pointer to its registry node in it.  (Give
// the record field another name than the type, e.g. `disprock`.)
union dispatch_rock {
    glui32 num;
    void *ptr;
};

// Glk object classes as the dispatch layer and the registry number them.
enum : glui32 {
    object_class_Window = 0,
    object_class_Stream = 1,
    object_class_Fileref = 2,
    object_class_Schannel = 3,
};

// Named constants.
enum : glui32 {
#define GLK_CONSTANT(name, value) name = value,
#include "glk/glk_constants.def"
};

// One argument slot of a Glk call, shared by the VM's bridge and the
// dispatch layer's call switch.  Pointer-sized, so it can hold an object, a
// string or an array pointer as well as a 32-bit value; a character sits in
// the lowest byte of `uint`.
union GlkArgument {
    glui32 uint;
    glsi32 sint;
    void *opaque;
    char *charstr;
    void *array;
};

// The Glk functions, in function-id order.
void glk_exit(void);                                     // 0x01
void glk_set_interrupt_handler(void (*func)(void));      // 0x02
void glk_tick(void);                                     // 0x03
glui32 glk_gestalt(glui32 sel, glui32 val);              // 0x04
glui32 glk_gestalt_ext(glui32 sel, glui32 val, glui32 *arr, glui32 arrlen);

// Windows (0x20-0x30).
winid_t glk_window_iterate(winid_t win, glui32 *rockptr);
glui32 glk_window_get_rock(winid_t win);
winid_t glk_window_get_root(void);
winid_t glk_window_open(winid_t split, glui32 method, glui32 size, glui32 wintype, glui32 rock);
void glk_window_close(winid_t win, stream_result_t *result);
void glk_window_get_size(winid_t win, glui32 *widthptr, glui32 *heightptr);
void glk_window_set_arrangement(winid_t win, glui32 method, glui32 size, winid_t keywin);
void glk_window_get_arrangement(winid_t win, glui32 *methodptr, glui32 *sizeptr,
                                winid_t *keywinptr);
glui32 glk_window_get_type(winid_t win);
winid_t glk_window_get_parent(winid_t win);
void glk_window_clear(winid_t win);
void glk_window_move_cursor(winid_t win, glui32 xpos, glui32 ypos);
strid_t glk_window_get_stream(winid_t win);
void glk_window_set_echo_stream(winid_t win, strid_t str);
strid_t glk_window_get_echo_stream(winid_t win);
void glk_set_window(winid_t win);
winid_t glk_window_get_sibling(winid_t win);

// Streams (0x40-0x48).
strid_t glk_stream_iterate(strid_t str, glui32 *rockptr);
glui32 glk_stream_get_rock(strid_t str);
strid_t glk_stream_open_file(frefid_t fileref, glui32 fmode, glui32 rock);
strid_t glk_stream_open_memory(char *buf, glui32 buflen, glui32 fmode, glui32 rock);
void glk_stream_close(strid_t str, stream_result_t *result);
void glk_stream_set_position(strid_t str, glsi32 pos, glui32 seekmode);
glui32 glk_stream_get_position(strid_t str);
void glk_stream_set_current(strid_t str);
strid_t glk_stream_get_current(void);

// File references (0x60-0x68).
frefid_t glk_fileref_create_temp(glui32 usage, glui32 rock);
frefid_t glk_fileref_create_by_name(glui32 usage, char *name, glui32 rock);
frefid_t glk_fileref_create_by_prompt(glui32 usage, glui32 fmode, glui32 rock);
void glk_fileref_destroy(frefid_t fref);
frefid_t glk_fileref_iterate(frefid_t fref, glui32 *rockptr);
glui32 glk_fileref_get_rock(frefid_t fref);
void glk_fileref_delete_file(frefid_t fref);
glui32 glk_fileref_does_file_exist(frefid_t fref);
frefid_t glk_fileref_create_from_fileref(glui32 usage, frefid_t fref, glui32 rock);

// Output and input on streams (0x80-0x92).
void glk_put_char(unsigned char ch);
void glk_put_char_stream(strid_t str, unsigned char ch);
void glk_put_string(char *s);
void glk_put_string_stream(strid_t str, char *s);
void glk_put_buffer(char *buf, glui32 len);
void glk_put_buffer_stream(strid_t str, char *buf, glui32 len);
void glk_set_style(glui32 styl);
void glk_set_style_stream(strid_t str, glui32 styl);
glsi32 glk_get_char_stream(strid_t str);
glui32 glk_get_line_stream(strid_t str, char *buf, glui32 len);
glui32 glk_get_buffer_stream(strid_t str, char *buf, glui32 len);

// Character case (0xA0-0xA1).
unsigned char glk_char_to_lower(unsigned char ch);
unsigned char glk_char_to_upper(unsigned char ch);

// Styles (0xB0-0xB3).
void glk_stylehint_set(glui32 wintype, glui32 styl, glui32 hint, glsi32 val);
void glk_stylehint_clear(glui32 wintype, glui32 styl, glui32 hint);
glui32 glk_style_distinguish(winid_t win, glui32 styl1, glui32 styl2);
glui32 glk_style_measure(winid_t win, glui32 styl, glui32 hint, glui32 *result);

// Events (0xC0-0xD6).
void glk_select(event_t *event);
void glk_select_poll(event_t *event);
void glk_request_line_event(winid_t win, char *buf, glui32 maxlen, glui32 initlen);
void glk_cancel_line_event(winid_t win, event_t *event);
void glk_request_char_event(winid_t win);
void glk_cancel_char_event(winid_t win);
void glk_request_mouse_event(winid_t win);
void glk_cancel_mouse_event(winid_t win);
void glk_request_timer_events(glui32 millisecs);

// Pictures and graphics windows (0xE0-0xEB).
glui32 glk_image_get_info(glui32 image, glui32 *width, glui32 *height);
glui32 glk_image_draw(winid_t win, glui32 image, glsi32 val1, glsi32 val2);
glui32 glk_image_draw_scaled(winid_t win, glui32 image, glsi32 val1, glsi32 val2, glui32 width,
                             glui32 height);
void glk_window_flow_break(winid_t win);
void glk_window_erase_rect(winid_t win, glsi32 left, glsi32 top, glui32 width, glui32 height);
void glk_window_fill_rect(winid_t win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                          glui32 height);
void glk_window_set_background_color(winid_t win, glui32 color);

// Sound channels (0xF0-0xFC).
schanid_t glk_schannel_iterate(schanid_t chan, glui32 *rockptr);
glui32 glk_schannel_get_rock(schanid_t chan);
schanid_t glk_schannel_create(glui32 rock);
void glk_schannel_destroy(schanid_t chan);
glui32 glk_schannel_play(schanid_t chan, glui32 snd);
glui32 glk_schannel_play_ext(schanid_t chan, glui32 snd, glui32 repeats, glui32 notify);
void glk_schannel_stop(schanid_t chan);
void glk_schannel_set_volume(schanid_t chan, glui32 vol);
void glk_sound_load_hint(glui32 snd, glui32 flag);

// Hyperlinks (0x100-0x103).
void glk_set_hyperlink(glui32 linkval);
void glk_set_hyperlink_stream(strid_t str, glui32 linkval);
void glk_request_hyperlink_event(winid_t win);
void glk_cancel_hyperlink_event(winid_t win);
