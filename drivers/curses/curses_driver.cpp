#include "drivers/curses/curses_driver.h"

#include "drivers/curses/curses_state.h"

// screen_printf's limit on the terminal.
constexpr int32_t kCursesPrintfLimit = 512;

int32_t curses_display_kind() { return 0; }

const screen_driver curses_screen_driver = {
    .printf_limit = kCursesPrintfLimit,
    .display_kind = curses_display_kind,
    .screen_start = curses_start,
    .screen_end = curses_end,
    .screen_suspend = curses_suspend,
    .screen_resume = curses_resume,
    .restore_for_exit = curses_restore_for_exit,
    .cells_to_pixels = curses_cells_to_pixels,
    .screen_columns = curses_columns,
    .screen_rows = curses_rows,
    .mouse_pointer_show = curses_pointer_show,
    .mouse_pointer_hide = curses_pointer_hide,
    .mouse_available = curses_mouse_available,
    .mouse_click_poll = curses_click_poll,
    .screen_clear = curses_clear,
    .screen_clear_to_eol = curses_clear_to_eol,
    .screen_refresh = curses_refresh,
    .screen_redraw_all = curses_redraw_all,
    .screen_move = curses_move,
    .screen_capture = curses_capture,
    .screen_put_string = curses_put_string,
    .screen_put_char = curses_put_char,
    .screen_attr_set = curses_attr_set,
    .screen_attr_on = curses_attr_on,
    .screen_background = curses_background,
    .screen_draw_cursor = curses_draw_cursor,
    .screen_hide_cursor = nullptr,  // the terminal's cursor shows wherever it stands
    .key_available = curses_key_available,
    .key_wait = curses_key_wait,
    .key_get = curses_key_get,
};
