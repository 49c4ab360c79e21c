// A screen driver that draws nowhere and the services the window system
// calls, for timing the window code alone.
#include "glk/core/chars.h"
#include "glk/core/screen_driver.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/kinds.h"
#include "glk/windows/services.h"
#include "glk/windows/textbuf.h"

extern const unsigned char latin1_display_map[96];
const unsigned char latin1_display_map[96] = {};

namespace {
void nothing() {}
void nothing_at(int32_t, int32_t) {}
void no_text(const char *) {}
void no_char(int32_t) {}
void no_attribute(text_attribute) {}
text_attribute same_background(text_attribute a) { return a; }
void same_pixels(int32_t *, int32_t *) {}
int32_t zero() { return 0; }
int32_t zero_after(int32_t) { return 0; }
int32_t columns() { return 80; }
int32_t rows() { return 25; }
library_key_code enter() { return 13; }
}  // namespace

extern const screen_driver null_screen_driver;
const screen_driver null_screen_driver = {
    .printf_limit = 512,
    .display_kind = zero,
    .screen_start = nothing,
    .screen_end = nothing,
    .screen_suspend = nothing,
    .screen_resume = nothing,
    .restore_for_exit = nothing,
    .cells_to_pixels = same_pixels,
    .screen_columns = columns,
    .screen_rows = rows,
    .mouse_pointer_show = nothing,
    .mouse_pointer_hide = nothing,
    .mouse_available = zero,
    .mouse_click_poll = zero,
    .screen_clear = nothing,
    .screen_clear_to_eol = nothing,
    .screen_refresh = nothing,
    .screen_redraw_all = nothing,
    .screen_move = nothing_at,
    .screen_capture = nothing,
    .screen_put_string = no_text,
    .screen_put_char = no_char,
    .screen_attr_set = no_attribute,
    .screen_attr_on = no_attribute,
    .screen_background = same_background,
    .screen_draw_cursor = nothing,
    .key_available = zero,
    .key_wait = zero_after,
    .key_get = enter,
};

message_line_record message_line = {nullptr, 0, 0, 0, 0};
void message_set(const char *) {}
void message_draw() {}
void event_store(glui32, winid_t, glui32, glui32) {}

graphics_record *graphics_create(window_record *) { return nullptr; }
void graphics_destroy(graphics_record *) {}
void graphics_rearrange(window_record *win, window_box box) { win->box = box; }
void graphics_redraw(window_record *) {}
void graphics_update(window_record *) {}
void graphics_clear(window_record *) {}
void graphics_erase_rect(window_record *, glsi32, glsi32, glui32, glui32) {}
void graphics_fill_rect(window_record *, glui32, glsi32, glsi32, glui32, glui32) {}
void graphics_set_background(window_record *, glui32) {}
void graphics_get_size(window_record *, glui32 *, glui32 *) {}
glui32 graphics_size_to_cells(glui32 size, glui32) { return size; }
void textbuf_queue_image(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, textbuf_image *) {}
void textbuf_draw_queued_images() {}

void registry_object_created(void *, glui32, dispatch_rock *rock) { rock->ptr = nullptr; }
void registry_object_destroyed(void *, glui32, dispatch_rock) {}
void registry_array_retained(void *, glui32, const char *, dispatch_rock *rock) { rock->ptr = nullptr; }
void registry_array_released(void *, glui32, const char *, dispatch_rock) {}
