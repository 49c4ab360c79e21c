// The interrupt request and the end a signal asks for: hang-up, termination
// and the end of input are noticed by the driver (possibly inside a signal
// handler) and acted on by the next wait, outside any handler; what the
// program is doing meanwhile tells the ending signals whether it will get
// there.  Everything here is a flag a handler may set.
#include <csignal>

#include "glk/core/event.h"

static volatile sig_atomic_t sInterruptRequested = 0;

void event_interrupt_request() { sInterruptRequested = 1; }

int32_t event_interrupt_pending() { return sInterruptRequested ? 1 : 0; }

static volatile sig_atomic_t sExitBegun = 0;
static volatile sig_atomic_t sWaitingForChild = 0;

int32_t event_request_in_hand() { return sExitBegun || sWaitingForChild ? 1 : 0; }

void event_exit_begun() { sExitBegun = 1; }

void event_child_wait_begin() { sWaitingForChild = 1; }

void event_child_wait_end() { sWaitingForChild = 0; }

static volatile sig_atomic_t sEndSignal = 0;
static volatile sig_atomic_t sSavesGivenUp = 0;
static void (*volatile sStopComputation)() = nullptr;

void event_end_request(int signal_number, bool give_up_saves) {
    if (give_up_saves) sSavesGivenUp = 1;
    if (sEndSignal == 0) sEndSignal = signal_number;
    // A wait cuts itself short on the interrupt request and then finds the
    // end asked for.
    sInterruptRequested = 1;
    void (*stop)() = sStopComputation;
    if (stop) stop();
}

int event_end_signal() { return sEndSignal; }

int32_t event_saves_given_up() { return sSavesGivenUp ? 1 : 0; }

void event_end_hook_set(void (*stop_computation)()) {
    sStopComputation = stop_computation;
    // An end asked for before the hook was there still stops the story.
    if (sEndSignal != 0 && stop_computation) stop_computation();
}
