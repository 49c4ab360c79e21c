// The driver's table of operations, and the keyboard and mouse it reads.
#include "drivers/allegro/allegro_driver.h"

#include <time.h>

#include <atomic>
#include <climits>

#include "drivers/allegro/allegro_state.h"
#include "glk/core/event.h"

namespace {

int real_key_ready() { return key_presses_waiting() ? 1 : 0; }
key_press real_key_read() { return key_presses_take(); }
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
    const timer_time now = timer_monotonic_now();
    return int64_t(now.seconds) * 1000 + now.microseconds / 1000;
}

int64_t allegro_last_rest_ms() { return sLastRest.load(std::memory_order_relaxed); }

const allegro_input_source allegro_real_input = {
    real_key_ready, real_key_read,        real_buttons, real_position,
    real_movement,  real_pointer_visible, real_rest,
};
allegro_input_source allegro_input = allegro_real_input;

// screen_printf's limit in the graphics build.
constexpr int32_t kAllegroPrintfLimit = 1023;

int32_t allegro_display_kind() { return 1; }

const screen_driver allegro_screen_driver = {
    .printf_limit = kAllegroPrintfLimit,
#define SCREEN_OPERATION(result, name, parameters, arguments) .name = allegro_##name,
#include "glk/core/screen_operations.def"
};
