// The driver's table of operations, and the keyboard and mouse it reads.
#include "drivers/allegro/allegro_driver.h"

#include <time.h>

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

void real_rest(int milliseconds) {
    struct timespec pause = {milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

}  // namespace

const allegro_input_source allegro_real_input = {
    real_key_ready, real_key_read, real_shift_flags, real_buttons,
    real_position,  real_movement, real_pointer_visible, real_rest,
};
allegro_input_source allegro_input = allegro_real_input;

const screen_driver allegro_screen_driver = {
    1,      // graphics build
    1023,   // screen_printf draws at most this many characters
    allegro_screen_start,
    allegro_screen_end,
    allegro_screen_suspend,
    allegro_screen_resume,
    allegro_cells_to_pixels,
    allegro_screen_columns,
    allegro_screen_rows,
    allegro_pointer_show,
    allegro_pointer_hide,
    allegro_mouse_available,
    allegro_click_poll,
    allegro_screen_clear,
    allegro_screen_clear_to_eol,
    allegro_screen_refresh,
    allegro_screen_redraw_all,
    allegro_screen_move,
    allegro_screen_capture,
    allegro_put_string,
    allegro_put_char,
    allegro_attr_set,
    allegro_attr_on,
    allegro_background,
    allegro_draw_cursor,
    allegro_key_available,
    allegro_key_wait,
    allegro_key_get,
};
