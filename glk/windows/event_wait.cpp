// glk_select and glk_select_poll: the one place where the library reads
// input.  The caller's event record is the pending event while either runs.
#include "glk/windows/event_wait.h"

#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/core/sound_steps.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/windows.h"

static bool sound_waits_for_keys() {
    return installed_sound_steps != nullptr && library_settings.sound != 0;
}

// With the timer on: a key if one waits, else sleep until the due time (or
// the next sound poll) unless input comes first.
static library_key_code read_input_with_timer() {
    library_key_code key = 0;
    if (!key_available()) {
        int32_t wait = timer_wait_ms();
        if (installed_sound_steps != nullptr && wait > event_sound_poll_ms) wait = event_sound_poll_ms;
        if (wait > 0) key_wait(wait);
    }
    // Sounds are polled only in a pass that read no key, so that a key's
    // event never overwrites a SoundNotify stored in the same pass.
    if (key_available())
        key = key_get();
    else if (installed_sound_steps != nullptr)
        installed_sound_steps->poll();
    return key;
}

// Without the timer but with sounds to look after: sleep in short steps,
// polling the sounds between them, until a key waits or a sound ended.
static library_key_code read_input_with_sound() {
    for (;;) {
        event_interrupt_check();
        if (key_available()) return key_get();
        if (installed_sound_steps->poll()) return 0;
        key_wait(event_sound_poll_ms);
    }
}

static library_key_code read_input() {
    if (timer_active) return read_input_with_timer();
    if (sound_waits_for_keys()) return read_input_with_sound();
    return key_get();
}

void glk_select(event_t *event) {
    event_t scratch;
    if (!event) event = &scratch;
    event_wait_begin(event);
    windows_update();
    buffers_page(0);
    focus_input_window();
    refresh();
    if (windows_want_mouse()) mouse_pointer_show();
    bool place_cursor = true;
    while (event->type == evtype_None) {
        event_interrupt_check();
        if (place_cursor) cursor_to_focus();
        library_key_code key = key_read_presented(&place_cursor, read_input);
        event_interrupt_check();
        if (key == library_key_mouse_click) {
            message_clear_notice();
            click_record click;
            if (mouse_click_poll(&click) && mouse_hit_test(click)) place_cursor = true;
        } else if (key != 0) {
            message_clear_notice();
            key_dispatch(key);
            place_cursor = true;
        } else if (timer_interval != 0 && event->type == evtype_None) {
            timer_fire_if_due();
        }
    }
    mouse_pointer_hide();
    buffers_trim();
    event_wait_end();
}

void glk_select_poll(event_t *event) {
    event_t scratch;
    if (!event) event = &scratch;
    event_wait_begin(event);
    event_interrupt_check();
    windows_update();
    cursor_to_focus();
    screen_refresh();
    bool sound_ended = installed_sound_steps != nullptr && installed_sound_steps->poll() != 0;
    if (!sound_ended && timer_interval != 0) timer_fire_if_due();
    event_wait_end();
}
