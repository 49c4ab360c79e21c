// Do-nothing stand-ins for the parts of the library that are not built yet,
// so that the program links.  Each goes when its part arrives.
#include "glk/core/glk.h"
#include "glk/core/program_entry.h"
#include "glk/core/styles.h"
#include "glk/dispatch/dispatch.h"

// Settings file: none is read.
void config_read_file() {}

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

// Event wait and timer: no event ever arrives.
void timer_reset() {}
void glk_select(event_t *event) {
    if (event) *event = event_t{evtype_None, nullptr, 0, 0};
}
void glk_select_poll(event_t *event) {
    if (event) *event = event_t{evtype_None, nullptr, 0, 0};
}
void glk_request_timer_events(glui32) {}

// Windows: no window can be opened.
void windows_init() {}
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
const text_attribute *window_style_attributes(winid_t) { return nullptr; }

// Hyperlinks.
void glk_set_hyperlink(glui32) {}
void glk_set_hyperlink_stream(strid_t, glui32) {}
void glk_request_hyperlink_event(winid_t) {}
void glk_cancel_hyperlink_event(winid_t) {}
