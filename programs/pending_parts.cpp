// Do-nothing stand-ins for the parts of the library that are not built yet,
// so that the program links.  Each goes when its part arrives.
#include "glk/core/event_seams.h"
#include "glk/core/glk.h"
#include "glk/core/program_entry.h"
#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/dispatch/dispatch.h"

// File references: the prompts' default name is not kept, and no file
// reference can be made.
void default_name_set(const char *) {}
frefid_t glk_fileref_create_temp(glui32, glui32) { return nullptr; }
frefid_t glk_fileref_create_by_name(glui32, char *, glui32) { return nullptr; }
frefid_t glk_fileref_create_by_prompt(glui32, glui32, glui32) { return nullptr; }
frefid_t glk_fileref_create_from_fileref(glui32, frefid_t, glui32) { return nullptr; }
void glk_fileref_destroy(frefid_t) {}
frefid_t glk_fileref_iterate(frefid_t, glui32 *rockptr) {
    if (rockptr) *rockptr = 0;
    return nullptr;
}
glui32 glk_fileref_get_rock(frefid_t) { return 0; }
void glk_fileref_delete_file(frefid_t) {}
glui32 glk_fileref_does_file_exist(frefid_t) { return 0; }
dispatch_rock *fileref_dispatch_rock(frefid_t) {
    static dispatch_rock unused{};
    return &unused;
}

// Windows: no window can be opened.  The window area is the screen above
// the message line, so that the message line and its prompts have a row.
window_box content_box = {0, 0, 0, 0};
void windows_init() {
    content_box = {0, 0, screen_columns(), screen_rows() - (library_settings.ml ? 1 : 0)};
}
int32_t windows_want_mouse() { return 0; }
void windows_update() {}
void buffers_page(int32_t) {}
void buffers_trim() {}
void focus_input_window() {}
void refresh() {}
void cursor_to_focus() {}
int32_t mouse_hit_test() { return 0; }
winid_t glk_window_iterate(winid_t, glui32 *rockptr) {
    if (rockptr) *rockptr = 0;
    return nullptr;
}
glui32 glk_window_get_rock(winid_t) { return 0; }
winid_t glk_window_get_root(void) { return nullptr; }
winid_t glk_window_open(winid_t, glui32, glui32, glui32, glui32) { return nullptr; }
void glk_window_close(winid_t, stream_result_t *) {}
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
void glk_request_line_event(winid_t, char *, glui32, glui32) {}
void glk_cancel_line_event(winid_t, event_t *event) {
    if (event) *event = event_t{evtype_None, nullptr, 0, 0};
}
void glk_request_char_event(winid_t) {}
void glk_cancel_char_event(winid_t) {}
void glk_request_mouse_event(winid_t) {}
void glk_cancel_mouse_event(winid_t) {}
void glk_window_flow_break(winid_t) {}
void glk_window_erase_rect(winid_t, glsi32, glsi32, glui32, glui32) {}
void glk_window_fill_rect(winid_t, glui32, glsi32, glsi32, glui32, glui32) {}
void glk_window_set_background_color(winid_t, glui32) {}
dispatch_rock *window_dispatch_rock(winid_t) {
    static dispatch_rock unused{};
    return &unused;
}

// Key maps and bindings: keys go nowhere, and no command name is known.
void key_dispatch(library_key_code) {}
int32_t binding_add(const char *, library_key_code) { return 0; }

// Hyperlinks.
void glk_set_hyperlink(glui32) {}
void glk_set_hyperlink_stream(strid_t, glui32) {}
void glk_request_hyperlink_event(winid_t) {}
void glk_cancel_hyperlink_event(winid_t) {}
