// Acting on an interrupt request, from the waits of the event loop and the
// prompts: the end a signal asked for comes first, as the signal that
// asked for it is the one the run must end with.
#include "glk/core/event.h"
#include "glk/core/exit.h"

void event_interrupt_check() {
    if (event_end_signal() != 0) library_signal_exit();
    if (event_interrupt_pending()) library_interrupt_exit();
}
