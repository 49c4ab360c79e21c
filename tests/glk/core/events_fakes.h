// Stand-ins for the window system, the key maps and the file selector that
// the event wait and the prompts call, and a clock the tests move by hand.
// Window operations write their names into the fake screen's call log, so
// their order shows among the driver's calls.
#pragma once

#include <functional>
#include <string>

#include "glk/core/event.h"
#include "glk/core/screen_driver.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/windows.h"

struct event_fakes_state {
    int32_t want_mouse = 0;
    // What a click does: store a MouseInput event (1) or hit nothing (0).
    int32_t click_hits = 1;
    // What a key does; by default it only logs.
    std::function<void(library_key_code)> on_key;
    // The file selector: its answer and the name it writes.
    int32_t select_answer = 0;
    std::string select_name;
    std::string select_pattern_seen, select_name_seen;
    timer_time now = {1000, 0};
};

event_fakes_state &event_fakes();
// A blank 80x25 screen with the message line on its last row, the default
// settings, no timer, the clock at 1000 s moving only when waited on, and a
// clean message line.
void event_fakes_reset();
void fake_clock_advance(uint32_t milliseconds);
