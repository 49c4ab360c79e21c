// The one pending event record: the caller's record while glk_select or
// glk_select_poll runs, written by whatever produces an event.
#include "glk/core/event.h"

static event_t *sPendingEvent = nullptr;

void event_store(glui32 type, window_record *win, glui32 val1, glui32 val2) {
    if (!sPendingEvent) return;
    *sPendingEvent = event_t{type, win, val1, val2};
}

void event_wait_begin(event_t *event) {
    sPendingEvent = event;
    *event = event_t{evtype_None, nullptr, 0, 0};
}

void event_wait_end() { sPendingEvent = nullptr; }
