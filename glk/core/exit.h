// Ending the program, and the story's interrupt handler.
#pragma once

extern void (*interrupt_handler)(void);

// The library's part of glk_exit, which the window system runs once it has
// paged what the player has not seen: the key prompt, then the exit steps;
// status 0.
[[noreturn]] void library_exit();
// The interrupt path (hang-up, termination, end of input): the story's
// handler, then the exit steps without the key prompt; status 0.
[[noreturn]] void library_interrupt_exit();
// The end a signal asked for (event_end_request), from the program's own
// thread at a safe point: the exit steps, in which a saved game still
// being written is kept if whole and given up otherwise, then the signal's
// own end of the process (its default action, status 128 + its number).
[[noreturn]] void library_signal_exit();
