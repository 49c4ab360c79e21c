// The mouse pointer and click detection.  A click is a press and release
// seen by two polls, the pointer moving at most 10 counts either way
// between the last poll that found a button held and the release.
#include <cstdlib>

#include "drivers/allegro/allegro_state.h"

namespace {

allegro_driver_state &d = allegro_driver;

constexpr int kClickSlack = 10;

int32_t scaled(int position, int32_t cells, int32_t pixels) {
    if (pixels <= 0) return 0;
    return int32_t(int64_t(position) * cells / pixels);
}

}  // namespace

void allegro_mouse_pointer_show() {
    if (d.pointer_shown) return;
    d.pointer_shown = true;
    allegro_input.pointer_visible(true);
}

void allegro_mouse_pointer_hide() {
    if (!d.pointer_shown) return;
    d.pointer_shown = false;
    allegro_input.pointer_visible(false);
}

int32_t allegro_mouse_available() { return d.mouse_found ? 1 : 0; }

bool allegro_click_waits() {
    if (!d.pointer_shown) return false;
    if (d.click_waiting) return true;
    int dx = 0, dy = 0;
    if (allegro_input.buttons()) {
        d.button_down = true;
        allegro_input.movement(&dx, &dy);   // restarts the counters
        return false;
    }
    if (!d.button_down) return false;
    d.button_down = false;
    allegro_input.movement(&dx, &dy);
    if (std::abs(int64_t(dx)) > kClickSlack || std::abs(int64_t(dy)) > kClickSlack) return false;
    int x = 0, y = 0;
    allegro_input.position(&x, &y);
    // The physical screen spans the whole virtual grid; the pan is not added.
    d.click = {x, y, scaled(x, d.columns, d.screen_width), scaled(y, d.rows, d.screen_height)};
    d.click_waiting = true;
    d.click_reported = false;
    return true;
}

int32_t allegro_mouse_click_poll(click_record *click) {
    if (!d.click_reported && !allegro_click_waits()) return 0;
    d.click_reported = false;
    *click = d.click;
    return 1;
}
