// The driver's table of operations, and the keyboard and mouse it reads.
#include "drivers/allegro/allegro_driver.h"

#include <time.h>

#include <atomic>
#include <climits>

#include "drivers/allegro/allegro_state.h"

namespace {

int real_key_ready() { return keypressed(); }
int real_key_read() { return readkey(); }
int real_shift_flags() { return key_shifts; }
int real_buttons() { return mouse_b; }

void real_position(int *x, int *y) {
    *x = mouse_x;
    *y = mouse_y;
}

void real_movement(int *dx, int *dy) { get_mouse_mickeys(dx, dy); }
void real_pointer_visible(bool visible) { show_mouse(visible ? screen : nullptr); }

std::atomic<int64_t> sLastRest{INT64_MIN / 2};

// Waits rest only between their polls, so the time of the last rest says
// whether the program is waiting for input.
void real_rest(int milliseconds) {
    struct timespec pause = {milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
    sLastRest.store(allegro_monotonic_ms(), std::memory_order_relaxed);
}

}  // namespace

int64_t allegro_monotonic_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t allegro_last_rest_ms() { return sLastRest.load(std::memory_order_relaxed); }

const allegro_input_source allegro_real_input = {
    real_key_ready, real_key_read, real_shift_flags, real_buttons,
    real_position,  real_movement, real_pointer_visible, real_rest,
};
allegro_input_source allegro_input = allegro_real_input;

// screen_printf's limit in the graphics build.
constexpr int32_t kAllegroPrintfLimit = 1023;

int32_t allegro_display_kind() { return 1; }

const screen_driver allegro_screen_driver = {
    .printf_limit = kAllegroPrintfLimit,
    .display_kind = allegro_display_kind,
    .screen_start = allegro_screen_start,
    .screen_end = allegro_screen_end,
    .screen_suspend = allegro_screen_suspend,
    .screen_resume = allegro_screen_resume,
    .restore_for_exit = allegro_restore_for_exit,
    .cells_to_pixels = allegro_cells_to_pixels,
    .screen_columns = allegro_screen_columns,
    .screen_rows = allegro_screen_rows,
    .mouse_pointer_show = allegro_pointer_show,
    .mouse_pointer_hide = allegro_pointer_hide,
    .mouse_available = allegro_mouse_available,
    .mouse_click_poll = allegro_click_poll,
    .screen_clear = allegro_screen_clear,
    .screen_clear_to_eol = allegro_screen_clear_to_eol,
    .screen_refresh = allegro_screen_refresh,
    .screen_redraw_all = allegro_screen_redraw_all,
    .screen_move = allegro_screen_move,
    .screen_capture = allegro_screen_capture,
    .screen_put_string = allegro_put_string,
    .screen_put_char = allegro_put_char,
    .screen_attr_set = allegro_attr_set,
    .screen_attr_on = allegro_attr_on,
    .screen_background = allegro_background,
    .screen_draw_cursor = allegro_draw_cursor,
    .screen_hide_cursor = allegro_hide_cursor,
    .key_available = allegro_key_available,
    .key_wait = allegro_key_wait,
    .key_get = allegro_key_get,
};
