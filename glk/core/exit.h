// Ending the program, and the story's interrupt handler.
#pragma once

extern void (*interrupt_handler)(void);

// Run by glk_exit before its prompt, when the program installed it: the
// window system pages the output the player has not seen yet, so the
// prompt does not jump past it.
extern void (*exit_pager)();

// The interrupt path (hang-up, termination, end of input): the story's
// handler, then the exit steps without the key prompt; status 0.
[[noreturn]] void library_interrupt_exit();
