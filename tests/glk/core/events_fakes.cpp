#include "tests/glk/core/events_fakes.h"

#include <cstring>

#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/settings.h"
#include "glk/core/window_services.h"
#include "tests/support/fake_screen.h"

window_box content_box = {0, 0, 80, 24};

namespace {
event_fakes_state sFakes;

void log(const std::string &call) { fake_screen().calls.push_back(call); }

timer_time fake_now() { return sFakes.now; }
int32_t fake_file_select(const char *, char *name, size_t size, const char *pattern, int32_t);
}  // namespace

event_fakes_state &event_fakes() { return sFakes; }

void fake_clock_advance(uint32_t milliseconds) { timer_add_ms(&sFakes.now, milliseconds); }

namespace {
window_box fake_area() { return content_box; }
void fake_update() { windows_update(); }
void fake_page(int32_t show_all) { buffers_page(show_all); }
}  // namespace

void event_fakes_reset() {
    sFakes = event_fakes_state{};
    fake_screen_reset(80, 25);
    // The window system's defaults (no windows), with the three operations
    // the message line and the prompts use logged, the fake area and the
    // fake file selector.
    window_services_install(nullptr);
    static window_services services = *installed_window_services;
    services.update = fake_update;
    services.page = fake_page;
    services.area = fake_area;
    services.file_select = fake_file_select;
    window_services_install(&services);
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

int32_t mouse_hit_test(const click_record &click) {
    log("mouse_hit_test");
    if (!sFakes.click_hits) return 0;
    event_store(evtype_MouseInput, nullptr, uint32_t(click.column), uint32_t(click.row));
    return 1;
}

void key_dispatch(library_key_code key) {
    log("key_dispatch " + std::to_string(key));
    if (sFakes.on_key) sFakes.on_key(key);
}

// The selector keeps its answer within the caller's buffer: a chosen name
// that would not fit is never handed back (the player would have to
// cancel).
namespace {
int32_t fake_file_select(const char *, char *name, size_t size, const char *pattern, int32_t) {
    sFakes.select_pattern_seen = pattern;
    sFakes.select_name_seen = name;
    if (sFakes.select_answer && sFakes.select_name.size() < size) {
        std::memcpy(name, sFakes.select_name.c_str(), sFakes.select_name.size() + 1);
        return 1;
    }
    name[0] = '\0';
    return 0;
}
}  // namespace
