// The Glk functions of windows, events, pictures and sounds, which the
// saved-game tests never call; the dispatch tables name them all.  A call
// ends the test program with the function's name.
#include <cstdio>
#include <cstdlib>

#include "glk/glk.h"

namespace {
// This writes the Glk name (without the glk_ prefix) to stderr and aborts, so a stub never returns
// and the test program ends with a nonzero status.
[[noreturn]] void unused(const char *name) {
    std::fprintf(stderr, "unexpected Glk call: %s\n", name);
    std::abort();
}
}  // namespace

// Each stub keeps the real Glk signature so the dispatch tables link; the return {} after unused
// is never reached and only completes the function.
glui32 glk_window_get_rock(winid_t) { unused("window_get_rock"); return {}; }
winid_t glk_window_get_root(void) { unused("window_get_root"); return {}; }
winid_t glk_window_open(winid_t, glui32, glui32, glui32, glui32) { unused("window_open"); return {}; }
void glk_window_close(winid_t, stream_result_t *) { unused("window_close"); }
void glk_window_get_size(winid_t, glui32 *, glui32 *) { unused("window_get_size"); }
void glk_window_set_arrangement(winid_t, glui32, glui32, winid_t) { unused("window_set_arrangement"); }
void glk_window_get_arrangement(winid_t, glui32 *, glui32 *, winid_t *) { unused("window_get_arrangement"); }
glui32 glk_window_get_type(winid_t) { unused("window_get_type"); return {}; }
winid_t glk_window_get_parent(winid_t) { unused("window_get_parent"); return {}; }
void glk_window_clear(winid_t) { unused("window_clear"); }
void glk_window_move_cursor(winid_t, glui32, glui32) { unused("window_move_cursor"); }
strid_t glk_window_get_stream(winid_t) { unused("window_get_stream"); return {}; }
void glk_window_set_echo_stream(winid_t, strid_t) { unused("window_set_echo_stream"); }
strid_t glk_window_get_echo_stream(winid_t) { unused("window_get_echo_stream"); return {}; }
void glk_set_window(winid_t) { unused("set_window"); }
winid_t glk_window_get_sibling(winid_t) { unused("window_get_sibling"); return {}; }
// Event functions: select, line, character, mouse and timer requests.
void glk_select(event_t *) { unused("select"); }
void glk_select_poll(event_t *) { unused("select_poll"); }
void glk_request_line_event(winid_t, char *, glui32, glui32) { unused("request_line_event"); }
void glk_cancel_line_event(winid_t, event_t *) { unused("cancel_line_event"); }
void glk_request_char_event(winid_t) { unused("request_char_event"); }
void glk_cancel_char_event(winid_t) { unused("cancel_char_event"); }
void glk_request_mouse_event(winid_t) { unused("request_mouse_event"); }
void glk_cancel_mouse_event(winid_t) { unused("cancel_mouse_event"); }
void glk_request_timer_events(glui32) { unused("request_timer_events"); }
// Picture functions, including drawing and window rectangle fills.
glui32 glk_image_get_info(glui32, glui32 *, glui32 *) { unused("image_get_info"); return {}; }
glui32 glk_image_draw(winid_t, glui32, glsi32, glsi32) { unused("image_draw"); return {}; }
glui32 glk_image_draw_scaled(winid_t, glui32, glsi32, glsi32, glui32, glui32) { unused("image_draw_scaled"); return {}; }
void glk_window_flow_break(winid_t) { unused("window_flow_break"); }
void glk_window_erase_rect(winid_t, glsi32, glsi32, glui32, glui32) { unused("window_erase_rect"); }
void glk_window_fill_rect(winid_t, glui32, glsi32, glsi32, glui32, glui32) { unused("window_fill_rect"); }
void glk_window_set_background_color(winid_t, glui32) { unused("window_set_background_color"); }
// Sound channel functions.
glui32 glk_schannel_get_rock(schanid_t) { unused("schannel_get_rock"); return {}; }
schanid_t glk_schannel_create(glui32) { unused("schannel_create"); return {}; }
void glk_schannel_destroy(schanid_t) { unused("schannel_destroy"); }
glui32 glk_schannel_play(schanid_t, glui32) { unused("schannel_play"); return {}; }
glui32 glk_schannel_play_ext(schanid_t, glui32, glui32, glui32) { unused("schannel_play_ext"); return {}; }
void glk_schannel_stop(schanid_t) { unused("schannel_stop"); }
void glk_schannel_set_volume(schanid_t, glui32) { unused("schannel_set_volume"); }
void glk_sound_load_hint(glui32, glui32) { unused("sound_load_hint"); }
// Hyperlink functions, the last group the dispatch tables name.
void glk_set_hyperlink(glui32) { unused("set_hyperlink"); }
void glk_set_hyperlink_stream(strid_t, glui32) { unused("set_hyperlink_stream"); }
void glk_request_hyperlink_event(winid_t) { unused("request_hyperlink_event"); }
void glk_cancel_hyperlink_event(winid_t) { unused("cancel_hyperlink_event"); }

