// A screen driver that draws nowhere, for timing the window code alone.
#include "glk/core/screen_driver.h"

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
    .screen_hide_cursor = nothing,
    .key_available = zero,
    .key_wait = zero_after,
    .key_get = enter,
};
