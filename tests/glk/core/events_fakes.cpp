#include "tests/glk/core/events_fakes.h"

#include <cstring>

#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "tests/support/fake_screen.h"

window_box content_box = {0, 0, 80, 24};

namespace {
event_fakes_state sFakes;

void log(const std::string &call) { fake_screen().calls.push_back(call); }

timer_time fake_now() { return sFakes.now; }
}  // namespace

event_fakes_state &event_fakes() { return sFakes; }

void fake_clock_advance(uint32_t milliseconds) { timer_add_ms(&sFakes.now, milliseconds); }

void event_fakes_reset() {
    sFakes = event_fakes_state{};
    fake_screen_reset(80, 25);
    fake_screen().on_key_wait = [](int32_t milliseconds) {
        if (milliseconds > 0) fake_clock_advance(uint32_t(milliseconds));
    };
    library_settings = library_settings_record{};
    content_box = window_box{0, 0, 80, 24};
    timer_clock = fake_now;
    timer_reset();
    timer_due = timer_time{0, 0};
    message_line.length = 0;
    message_line.notice = 0;
    message_line.pager = 0;
}

int32_t windows_want_mouse() { return sFakes.want_mouse; }
void windows_update() { log("windows_update"); }
void buffers_page(int32_t show_all) { log("buffers_page " + std::to_string(show_all)); }
void buffers_trim() { log("buffers_trim"); }
void focus_input_window() { log("focus_input_window"); }
void refresh() { log("refresh"); }
void cursor_to_focus() { log("cursor_to_focus"); }

int32_t mouse_hit_test() {
    log("mouse_hit_test");
    if (!sFakes.click_hits) return 0;
    event_store(evtype_MouseInput, nullptr, uint32_t(click_position.column),
                uint32_t(click_position.row));
    return 1;
}

void key_dispatch(library_key_code key) {
    log("key_dispatch " + std::to_string(key));
    if (sFakes.on_key) sFakes.on_key(key);
}

int32_t file_select(const char *, char *name, const char *pattern, int32_t) {
    sFakes.select_pattern_seen = pattern;
    sFakes.select_name_seen = name;
    if (sFakes.select_answer) {
        std::memcpy(name, sFakes.select_name.c_str(), sFakes.select_name.size() + 1);
    } else {
        name[0] = '\0';
    }
    return sFakes.select_answer;
}
