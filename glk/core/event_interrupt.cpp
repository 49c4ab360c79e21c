// The interrupt request: hang-up, termination and the end of input are
// noticed by the driver (possibly inside a signal handler) and acted on by
// the next wait, outside any handler; what the program is doing meanwhile
// tells the ending signals whether it will get there.  Signals that end the process at once
// reach the streams through a hook, so that a driver needs no stream code.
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

static void (*volatile sAbnormalEndFlush)() = nullptr;

void event_abnormal_end_set(void (*flush)()) { sAbnormalEndFlush = flush; }

void event_abnormal_end() {
    void (*flush)() = sAbnormalEndFlush;
    if (flush) flush();
}
