// The signals that end the process, taken alike by both programs, so that
// no way out loses the player's files or leaves the display taken:
// - hang-up, termination, interrupt and quit ask the library to end the run
//   through its interrupt path at the next wait; a second one ends the
//   process at once, files flushed first, and so does the first one a
//   second later when the story has not come to a wait by then (it
//   computes for ever) and the program is neither ending nor waiting for a
//   program it started;
// - every other signal whose default ends the process ends it as it would
//   have, but with the display given back and the files' buffered bytes
//   written first;
// - a write past a file-size limit or into a pipe nobody reads fails like
//   any other write (a saved game then reports its failure, and its
//   temporary file goes) instead of ending the run.
#pragma once

// Installs the handlers.  `display_back` (null for none) gives the display
// back from inside a handler, so it must be async-signal-safe.  A signal
// that was ignored when the program started stays ignored (as nohup and
// background jobs arrange), except hang-up and termination.  Installing
// again is harmless, and puts back what a library took for itself since.
void ending_signals_install(void (*display_back)());

// Around the start of a library that takes signals for itself: holds back
// (blocks in the calling thread) the signals that come from outside, so
// that one sent meanwhile waits and reaches the handlers installed after
// the library instead of the library's own.  Threads the library starts
// meanwhile keep them blocked, so they come to the program's thread.
void ending_signals_hold();
// Lets the held signals through; any that came meanwhile arrive now.
void ending_signals_release();
