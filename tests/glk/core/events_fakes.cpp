#include "tests/glk/core/events_fakes.h"

#include <cstring>

#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/settings.h"
#include "glk/core/window_services.h"
#include "tests/support/fake_screen.h"

namespace {

event_fakes_state sFakes;

void log(const std::string &call) { fake_screen().calls.push_back(call); }

timer_time fake_now() { return sFakes.now; }

window_box fake_area() { return sFakes.area; }
void logged_update() { log("windows_update"); }
void logged_page(int32_t show_all) { log("buffers_page " + std::to_string(show_all)); }

// The selector keeps its answer within the caller's buffer: a chosen name
// that would not fit is never handed back (the player would have to
// cancel).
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

event_fakes_state &event_fakes() { return sFakes; }

void fake_clock_advance(uint32_t milliseconds) { timer_add_ms(&sFakes.now, milliseconds); }

void event_fakes_reset() {
    sFakes = event_fakes_state{};
    fake_screen_reset(80, 25);
    // No window system: its defaults, with the two operations the message
    // line and the prompts use logged and the area of the state.
    window_services_install(nullptr);
    static window_services services = *installed_window_services;
    services.update = logged_update;
    services.page = logged_page;
    services.area = fake_area;
    services.file_select = fake_file_select;
    window_services_install(&services);
    fake_screen().on_key_wait = [](int32_t milliseconds) {
        if (milliseconds > 0) fake_clock_advance(uint32_t(milliseconds));
    };
    library_settings = library_settings_record{};
    timer_clock = fake_now;
    timer_reset();
    timer_due = timer_time{0, 0};
    message_line.length = 0;
    message_line.notice = 0;
    message_line.pager = 0;
}
