// Timer events: the interval the story asked for and the time the next
// event is due, on the monotonic clock.
#include <ctime>

#include "glk/core/event.h"

uint32_t timer_interval = 0;
int32_t timer_active = 0;
timer_time timer_due = {0, 0};

timer_time timer_monotonic_now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are cut to 32 bits and nanoseconds reduced to microseconds.
    return timer_time{uint32_t(now.tv_sec), int32_t(now.tv_nsec / 1000)};
}

// Every timer reading goes through this pointer, so replacing it changes the time all the timer
// functions see.
timer_time (*timer_clock)() = timer_monotonic_now;

void glk_request_timer_events(glui32 millisecs) {
    timer_interval = millisecs;
    timer_set_active();
}

void timer_reset() {
    timer_interval = 0;
    timer_active = 0;
}

void timer_set_active() { timer_active = timer_interval != 0 ? 1 : 0; }

// One carry is enough only while microseconds starts below 1000000. For example, 900000 µs plus
// 250 ms is 1150000, which becomes 150000 and one more second.
void timer_add_ms(timer_time *time, uint32_t milliseconds) {
    time->seconds += milliseconds / 1000;
    time->microseconds += int32_t(milliseconds % 1000) * 1000;
    if (time->microseconds > 999999) {
        time->microseconds -= 1000000;
        time->seconds++;
    }
}

bool timer_later(const timer_time &a, const timer_time &b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.microseconds > b.microseconds;
}

void timer_fire_if_due() {
    timer_time now = timer_clock();
    if (!timer_later(now, timer_due)) return;
    // The next due time counts from now rather than from the old due time, so late checks do not
    // stack up events.
    timer_due = now;
    timer_add_ms(&timer_due, timer_interval);
    event_store(evtype_Timer, nullptr, 0, 0);
}

int32_t timer_wait_ms() {
    timer_time now = timer_clock();
    // When now equals the due time the wait is not 0, since timer_later is strict.
    if (timer_later(now, timer_due)) return 0;
    int64_t microseconds = (int64_t(timer_due.seconds) - int64_t(now.seconds)) * 1000000 +
                           (int64_t(timer_due.microseconds) - int64_t(now.microseconds));
    // One millisecond more, so the wake-up falls strictly after the due time.
    int64_t milliseconds = microseconds / 1000 + 1;
    return milliseconds > INT32_MAX ? INT32_MAX : int32_t(milliseconds);
}
