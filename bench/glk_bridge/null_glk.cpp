// A Glk library that does nothing: every function answers zero or null.
#include "glk/glk.h"

// Returns to its caller, so code after a call to glk_exit keeps running.
void glk_exit(void) {}
void glk_set_interrupt_handler(void (*)(void)) {}
void glk_tick(void) {}
glui32 glk_gestalt(glui32, glui32) { return 0; }
glui32 glk_gestalt_ext(glui32, glui32, glui32 *, glui32) { return 0; }
// Returning null at once ends any iteration over windows; the rock pointer is left unwritten, as
// with the other iterate functions.
winid_t glk_window_iterate(winid_t, glui32 *) { return nullptr; }
glui32 glk_window_get_rock(winid_t) { return 0; }
winid_t glk_window_get_root(void) { return nullptr; }
// Every window open fails with null, so callers only ever take their failure path.
winid_t glk_window_open(winid_t, glui32, glui32, glui32, glui32) { return nullptr; }
void glk_window_close(winid_t, stream_result_t *) {}
// Leaves both size pointers unwritten, so a caller reads whatever they held before the call.
void glk_window_get_size(winid_t, glui32 *, glui32 *) {}
void glk_window_set_arrangement(winid_t, glui32, glui32, winid_t) {}
void glk_window_get_arrangement(winid_t, glui32 *, glui32 *, winid_t *) {}
glui32 glk_window_get_type(winid_t) { return 0; }
winid_t glk_window_get_parent(winid_t) { return nullptr; }
void glk_window_clear(winid_t) {}
void glk_window_move_cursor(winid_t, glui32, glui32) {}
strid_t glk_window_get_stream(winid_t) { return nullptr; }
void glk_window_set_echo_stream(winid_t, strid_t) {}
strid_t glk_window_get_echo_stream(winid_t) { return nullptr; }
void glk_set_window(winid_t) {}
winid_t glk_window_get_sibling(winid_t) { return nullptr; }
strid_t glk_stream_iterate(strid_t, glui32 *) { return nullptr; }
glui32 glk_stream_get_rock(strid_t) { return 0; }
// Opening any stream, from a file or from memory, fails with null.
strid_t glk_stream_open_file(frefid_t, glui32, glui32) { return nullptr; }
strid_t glk_stream_open_memory(char *, glui32, glui32, glui32) { return nullptr; }
void glk_stream_close(strid_t, stream_result_t *) {}
void glk_stream_set_position(strid_t, glsi32, glui32) {}
// The position is always 0, whatever was set.
glui32 glk_stream_get_position(strid_t) { return 0; }
void glk_stream_set_current(strid_t) {}
strid_t glk_stream_get_current(void) { return nullptr; }
// Every way of making a fileref yields null.
frefid_t glk_fileref_create_temp(glui32, glui32) { return nullptr; }
frefid_t glk_fileref_create_by_name(glui32, char *, glui32) { return nullptr; }
frefid_t glk_fileref_create_by_prompt(glui32, glui32, glui32) { return nullptr; }
void glk_fileref_destroy(frefid_t) {}
frefid_t glk_fileref_iterate(frefid_t, glui32 *) { return nullptr; }
glui32 glk_fileref_get_rock(frefid_t) { return 0; }
void glk_fileref_delete_file(frefid_t) {}
// Answers 0, so every file reads as absent.
glui32 glk_fileref_does_file_exist(frefid_t) { return 0; }
frefid_t glk_fileref_create_from_fileref(glui32, frefid_t, glui32) { return nullptr; }
void glk_put_char(unsigned char) {}
void glk_put_char_stream(strid_t, unsigned char) {}
// The string is never read, so a timed put_string call costs only the work done before it reaches
// here.
void glk_put_string(char *) {}
void glk_put_string_stream(strid_t, char *) {}
void glk_put_buffer(char *, glui32) {}
void glk_put_buffer_stream(strid_t, char *, glui32) {}
void glk_set_style(glui32) {}
void glk_set_style_stream(strid_t, glui32) {}
// Answers 0, a NUL character, rather than the -1 that marks the end of a stream.
glsi32 glk_get_char_stream(strid_t) { return 0; }
glui32 glk_get_line_stream(strid_t, char *, glui32) { return 0; }
glui32 glk_get_buffer_stream(strid_t, char *, glui32) { return 0; }
// Both case conversions answer 0 whatever the character, not the character itself.
unsigned char glk_char_to_lower(unsigned char) { return 0; }
unsigned char glk_char_to_upper(unsigned char) { return 0; }
void glk_stylehint_set(glui32, glui32, glui32, glsi32) {}
void glk_stylehint_clear(glui32, glui32, glui32) {}
glui32 glk_style_distinguish(winid_t, glui32, glui32) { return 0; }
glui32 glk_style_measure(winid_t, glui32, glui32, glui32 *) { return 0; }
// The event is left as the caller left it, so a loop that waits for a given event type, like the
// idle story's, never sees that type over this table.
void glk_select(event_t *) {}
void glk_select_poll(event_t *) {}
void glk_request_line_event(winid_t, char *, glui32, glui32) {}
void glk_cancel_line_event(winid_t, event_t *) {}
void glk_request_char_event(winid_t) {}
void glk_cancel_char_event(winid_t) {}
void glk_request_mouse_event(winid_t) {}
void glk_cancel_mouse_event(winid_t) {}
void glk_request_timer_events(glui32) {}
// Answers 0, meaning no such image, and leaves the width and height unwritten.
glui32 glk_image_get_info(glui32, glui32 *, glui32 *) { return 0; }
glui32 glk_image_draw(winid_t, glui32, glsi32, glsi32) { return 0; }
glui32 glk_image_draw_scaled(winid_t, glui32, glsi32, glsi32, glui32, glui32) { return 0; }
void glk_window_flow_break(winid_t) {}
void glk_window_erase_rect(winid_t, glsi32, glsi32, glui32, glui32) {}
void glk_window_fill_rect(winid_t, glui32, glsi32, glsi32, glui32, glui32) {}
void glk_window_set_background_color(winid_t, glui32) {}
schanid_t glk_schannel_iterate(schanid_t, glui32 *) { return nullptr; }
glui32 glk_schannel_get_rock(schanid_t) { return 0; }
schanid_t glk_schannel_create(glui32) { return nullptr; }
void glk_schannel_destroy(schanid_t) {}
// Playing answers 0, so a caller sees every sound fail to start.
glui32 glk_schannel_play(schanid_t, glui32) { return 0; }
glui32 glk_schannel_play_ext(schanid_t, glui32, glui32, glui32) { return 0; }
void glk_schannel_stop(schanid_t) {}
void glk_schannel_set_volume(schanid_t, glui32) {}
void glk_sound_load_hint(glui32, glui32) {}
void glk_set_hyperlink(glui32) {}
void glk_set_hyperlink_stream(strid_t, glui32) {}
void glk_request_hyperlink_event(winid_t) {}
void glk_cancel_hyperlink_event(winid_t) {}
