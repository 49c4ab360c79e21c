// The signals that end the process, taken alike by both programs, so that
// no way out loses the player's files or leaves the display taken.  A
// handler only records what came (glk/core/event.h); the program's own
// thread ends the run at a safe point, with its files closed and the
// display given back the ordinary way:
// - hang-up, termination, interrupt and quit ask the library to end the
//   run through its interrupt path at the next wait; a second one asks for
//   the end at once, and so does the first one a second later when the
//   story has not come to a wait by then (it computes for ever) and the
//   program is neither ending nor waiting for a program it started;
// - every other signal whose default ends the process, sent from outside,
//   asks for the end at once, to end the process as it would have;
// - a fault (an instruction that cannot go on, an abort) cannot wait for a
//   safe point: the display is given back and the process ends as it would
//   have, leaving the files as the faulting code left them;
// - a write past a file-size limit or into a pipe nobody reads fails like
//   any other write (a saved game then reports its failure, and its
//   temporary file goes) instead of ending the run.
#pragma once

#include <pthread.h>

// Installs the handlers.  `display_back` (null for none) gives the display
// back after a fault, from inside its handler.  A signal that was ignored
// when the program started stays ignored (as nohup and background jobs
// arrange), except hang-up and termination.  Installing again is harmless,
// and puts back exactly what was installed first wherever a library has
// put something else since (its own handler, or ours without its details).
void ending_signals_install(void (*display_back)());

// Around the start of a library that takes signals for itself: holds back
// (blocks in the calling thread) the signals that come from outside, so
// that one sent meanwhile waits and reaches the handlers installed after
// the library instead of the library's own.  Threads the library starts
// meanwhile keep them blocked, so they come to the program's thread.
void ending_signals_hold();
// Lets the held signals through; any that came meanwhile arrive now.
void ending_signals_release();

// Sends `signal_number` to `thread` as the late one that follows a first
// signal by a second: it asks for the end at once unless the program will
// come to the request by itself.  For a way out that the player takes once
// (the window's close button) of a program that is not waiting.
void ending_signals_send_late(pthread_t thread, int signal_number);

// Ends the process by `signal_number` as it would have ended without the
// program's handler, once the files are closed and the display is back.
[[noreturn]] void ending_signals_end_process(int signal_number);
