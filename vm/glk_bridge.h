// The Glk call bridge: performs one `glk` operation, turning the story's
// 32-bit arguments into argument slots for the dispatch layer by the
// function's prototype, and the slots back into VM memory, the VM stack and
// the result.
#pragma once

#include <cstdint>

// The most arguments a `glk` operation may pass.  The interpreter refuses a
// larger count before it pops anything.
constexpr uint32_t kGlkMaxArguments = 64;

// `args` holds `count` values, the first argument first.  Stack references
// push and pop through the interpreter's gVM.stack.pointer.
uint32_t callGlkFunction(uint32_t selector, uint32_t count, uint32_t *args);

// A newly allocated C string holding the 0xE0 string at `address`.
char *copyGlkString(uint32_t address);
void freeGlkString(char *text);
