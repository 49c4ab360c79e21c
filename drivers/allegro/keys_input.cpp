// Reading keys: the key and click polls, the waits, and panning the view.
// Waiting never spins: between polls the driver rests.
#include <chrono>

#include "drivers/allegro/allegro_state.h"
#include "drivers/allegro/keys_translate.h"
#include "glk/core/event.h"

namespace {

allegro_driver_state &d = allegro_driver;

constexpr int32_t kPanStep = 10;

// The rest between polls of the keyboard and mouse.  A millisecond cost 8% of
// a core while idle (every rest is a wake-up); ten keep it near zero and stay
// well below what a player can notice between a key and its echo.
constexpr int kPollRestMilliseconds = 10;

// Reads the buffer up to the first key that does not pan the view, panning
// on the way, and holds that key's code until it is taken.  So a pan is
// handled wherever keys are looked for, and a wait that finds only pans goes
// on as if nothing had come.
bool key_held() {
    while (d.held_key < 0 && allegro_input.key_ready()) {
        key_press press = allegro_input.key_read();
        key_translation t = key_translate(press.value, press.shifts, d.dvorak);
        if (t.pans) allegro_screen_pan(t.pan_character);
        else d.held_key = t.code;
    }
    return d.held_key >= 0;
}

// The held key's code, or -1 when there is none.
library_key_code take_key() {
    if (!key_held()) return -1;
    library_key_code code = d.held_key;
    d.held_key = -1;
    d.last_cleared = -1;
    return code;
}

}  // namespace

void allegro_screen_pan(int32_t character) {
    if (character == '8') d.pan_y -= kPanStep;
    if (character == '2') d.pan_y += kPanStep;
    if (character == '4') d.pan_x -= kPanStep;
    if (character == '6') d.pan_x += kPanStep;
    if (d.pan_y < 0 || character == '9') d.pan_y = 0;
    if (d.pan_x < 0 || character == '7') d.pan_x = 0;
    if (d.pan_x > d.pan_limit_x || character == '1') d.pan_x = d.pan_limit_x;
    if (d.pan_y > d.pan_limit_y || character == '3') d.pan_y = d.pan_limit_y;
    allegro_screen_refresh();
}

int32_t allegro_key_available() {
    if (allegro_click_waits()) return 1;
    return key_held() ? 1 : 0;
}

int32_t allegro_key_wait(int32_t milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
    for (;;) {
        if (allegro_key_available()) return 1;
        if (event_interrupt_pending()) return 0;
        int rest = kPollRestMilliseconds;
        if (milliseconds >= 0) {
            // Never past the deadline: a timer's event comes when it is due.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return 0;
            if (left.count() < rest) rest = int(left.count());
        }
        allegro_input.rest(rest);
    }
}

library_key_code allegro_key_get() {
    d.click_reported = false;
    for (;;) {
        if (allegro_click_waits()) {
            d.click_waiting = false;
            d.click_reported = true;
            return library_key_mouse_click;
        }
        library_key_code code = take_key();
        if (code >= 0) return code;
        if (event_interrupt_pending()) return 0;
        allegro_input.rest(kPollRestMilliseconds);
    }
}
