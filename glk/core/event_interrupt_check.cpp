// Acting on an interrupt request, from the waits of the event loop and the
// prompts.
#include "glk/core/event.h"
#include "glk/core/exit.h"

void event_interrupt_check() {
    if (event_interrupt_pending()) library_interrupt_exit();
}
