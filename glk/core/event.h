// The event record that a wait fills, the timer, and the interrupt request
// that hang-up, termination and the end of input raise.  The wait itself
// (glk_select) belongs to the window system, which it drives.
#pragma once

#include <cstdint>

#include "glk/glk.h"

// Writes the pending event while glk_select or glk_select_poll runs; an
// event produced outside a wait is dropped.  The last write wins.
void event_store(glui32 type, window_record *win, glui32 val1, glui32 val2);
// A wait makes the caller's record the pending event (cleared to None) for
// its duration.
void event_wait_begin(event_t *event);
void event_wait_end();

// A point on the monotonic clock.
struct timer_time {
    uint32_t seconds;
    int32_t microseconds;  // 0-999999
};

extern uint32_t timer_interval;  // milliseconds; 0 = no timer events
extern int32_t timer_active;     // timer_interval != 0
extern timer_time timer_due;     // the next Timer event is stored after this

// The clock the timer reads; tests replace it.
extern timer_time (*timer_clock)();
timer_time timer_monotonic_now();

void timer_reset();
void timer_set_active();
void timer_add_ms(timer_time *time, uint32_t milliseconds);
// Whether `a` is later than `b`.
bool timer_later(const timer_time &a, const timer_time &b);
// Stores a Timer event when one is due and moves the schedule on.
void timer_fire_if_due();
// Milliseconds to sleep so that the wake-up falls after timer_due; 0 when
// it is already due.
int32_t timer_wait_ms();

// Async-signal-safe: asks the next wait to run the interrupt path.  A
// driver calls it on hang-up, termination or the end of its input, and
// then returns from its wait (key_get with 0).
void event_interrupt_request();
int32_t event_interrupt_pending();
// Runs the end a signal asked for, or else the interrupt path, when either
// was asked for; returns otherwise.
void event_interrupt_check();
// Whether the program will come to the interrupt request by itself,
// although it is not in a wait that a signal cuts short: it has begun its
// exit steps, or it waits for a program it started (the shell escape),
// after which it waits for keys again.  The ending signals leave such a
// program alone; any other that has not taken the request a second after
// it was made is stuck and is ended from outside.  Async-signal-safe.
int32_t event_request_in_hand();
void event_exit_begun();
void event_child_wait_begin();
void event_child_wait_end();

// Ending at a safe point.  A signal handler may not write or close files,
// nor touch anything the interrupted code may be halfway through, so a
// signal that ends the run only asks for the end here; the program's own
// thread runs it (library_signal_exit) where it holds nothing: at the
// story's next instruction, or in the wait it is in.  A library call under
// way (a saved game being written, say) is finished first.
//
// Async-signal-safe: asks for the end that `signal_number` brings.  The
// first signal to ask is the one the run ends with.  `give_up_saves` also
// gives up a saved game still being written (a second signal: the player
// will not wait for it); its old file stays as it was.
void event_end_request(int signal_number, bool give_up_saves);
// The signal the run is to end with; 0 while none asked.
int event_end_signal();
// Whether saved games being written are to be given up.
int32_t event_saves_given_up();
// How the story's computation is brought to the end at once: the program
// installs the VM's stop, whose next operation runs library_signal_exit.
// It must be async-signal-safe; without one, the end waits for the next
// wait.
void event_end_hook_set(void (*stop_computation)());
