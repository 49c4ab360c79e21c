// The threaded-code interpreter.  Its registers that other parts of the VM
// read are gVM.registers (vm/state.h).
#pragma once

#include <cstdint>

#include "vm/state.h"

// Runs the loaded story until it quits or its outermost function returns.
void executeProgram(uint32_t cacheSize);

// Output systems.
enum : uint32_t { kIosysNull = 0, kIosysFilter = 1, kIosysGlk = 2 };

// Makes room for `count` arguments in gVM.registers.arguments (which may
// move) and returns it.  The array holds at least 64 words and grows up to
// the stack's word count; a larger count is fatal "Stack overflow".
uint32_t *reserveArguments(uint32_t count);
