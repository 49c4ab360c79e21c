// The library's exit steps, and the two trivial services, glk_tick and the
// interrupt handler.
#include "glk/core/exit.h"

#include <cstdio>
#include <cstdlib>

#include "glk/core/attributes.h"
#include "glk/core/ending_signals.h"
#include "glk/core/event.h"
#include "glk/glk.h"
#include "glk/core/screen_driver.h"
#include "glk/core/prompt.h"
#include "glk/core/sound_steps.h"
#include "glk/core/stream_record.h"

void (*interrupt_handler)(void) = nullptr;

void glk_set_interrupt_handler(void (*func)(void)) { interrupt_handler = func; }

void glk_tick(void) {}

// Files complete on disk, the screen light grey on black, the display ended.
static void exit_steps() {
    event_exit_begun();
    if (installed_sound_steps) installed_sound_steps->shutdown();
    streams_close_files();
    screen_background(attribute_from_colors(7, 0) | 0x20);
    screen_end();
    std::fputc('\n', stdout);
}

void library_exit() {
    prompt_key("Hit any key to exit.", 1);
    exit_steps();
    std::exit(0);
}

void library_interrupt_exit() {
    event_exit_begun();
    if (interrupt_handler) interrupt_handler();
    exit_steps();
    std::exit(0);
}

void library_signal_exit() {
    exit_steps();
    // Ending by the signal skips what std::exit would have flushed.
    std::fflush(stdout);
    ending_signals_end_process(event_end_signal());
}
