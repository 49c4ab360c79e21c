// The threaded-code interpreter.  Its registers that other parts of the VM
// read are gVM.registers (vm/state.h).
#pragma once

#include <cstdint>

#include "vm/state.h"

// Runs the loaded story until it quits or its outermost function returns.
void executeProgram(uint32_t cacheSize);

// Stopping a run from outside (an ending signal): from the request on,
// every operation the loop dispatches goes to the stop, which calls the
// stop handler, or without one ends the run as quit does.  A call under way
// (a glk function, a save) finishes first, and the stop comes between two
// operations, where the run holds nothing: the handler may close files and
// end the display.  The request only writes the jump tables, so it costs a
// running story nothing until made.  Async-signal-safe, from any thread; a
// request made before a run starts stops it at its first operation.
void requestInterpreterStop();
void setInterpreterStopHandler(void (*handler)());

// Output systems.
enum : uint32_t { kIosysNull = 0, kIosysFilter = 1, kIosysGlk = 2 };

// Makes room for `count` arguments in gVM.registers.arguments (which may
// move) and returns it.  The array holds at least 64 words and grows up to
// the stack's word count; a larger count is fatal "Stack overflow".
uint32_t *reserveArguments(uint32_t count);
