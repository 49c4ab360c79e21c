// The threaded-code interpreter: registers that other parts of the VM read.
#pragma once

#include <cstdint>

// Runs the loaded story until it quits or its outermost function returns.
void executeProgram(uint32_t cacheSize);

// Output systems.
enum : uint32_t { kIosysNull = 0, kIosysFilter = 1, kIosysGlk = 2 };

// Interpreter registers that string output, save and undo share.
extern uint32_t gStringTable;     // active string decoding table
extern uint32_t gIosysMode;       // output system: one of the kIosys modes below
extern uint32_t gIosysRock;
extern uint32_t gProtectStart;    // protected range kept by restart, restore, undo
extern uint32_t gProtectLength;
extern uint32_t *gArguments;      // call and glk arguments

// Makes room for `count` arguments in gArguments (which may move) and
// returns it.  The array holds at least 64 words and grows up to the
// stack's word count; a larger count is fatal "Stack overflow".
uint32_t *reserveArguments(uint32_t count);

// Threaded operations executed so far in this process (for measurement).
extern uint64_t gOperationCount;
