// The interrupt request: hang-up, termination and the end of input are
// noticed by the driver (possibly inside a signal handler) and acted on by
// the next wait, outside any handler.
#include <csignal>

#include "glk/core/event.h"

static volatile sig_atomic_t sInterruptRequested = 0;

void event_interrupt_request() { sInterruptRequested = 1; }

int32_t event_interrupt_pending() { return sInterruptRequested ? 1 : 0; }
