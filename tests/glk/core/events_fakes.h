// What the event and message-line tests stand on: a blank fake screen that
// moves a clock the tests also move by hand, and, for programs without the
// window system, window services and a file selector installed as the
// program installs its own.  The services log the two operations the
// message line and the prompts use (updating and paging the windows) into
// the fake screen's call log, so their order shows among the driver's calls.
#pragma once

#include <string>

#include "glk/core/event.h"
#include "glk/core/window_services.h"

struct event_fakes_state {
    // The area the windows would take; the message line is the row below.
    window_box area = {0, 0, 80, 24};
    // The file selector: its answer and the name it writes.
    int32_t select_answer = 0;
    std::string select_name;
    std::string select_pattern_seen, select_name_seen;
    timer_time now = {1000, 0};
};

event_fakes_state &event_fakes();
// A blank 80x25 screen with the message line on its last row, the default
// settings, no timer, the clock at 1000 s moving only when waited on, a
// clean message line, and the services and selector above installed (a
// program with the window system starts it afterwards, replacing them).
void event_fakes_reset();
void fake_clock_advance(uint32_t milliseconds);
