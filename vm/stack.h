// The VM stack as the rest of the VM sees it.  Stack words are native 32-bit
// values in host order; positions inside the stack are pointers into one
// block that never moves while a story runs.
#pragma once

#include <cstdint>

#include "vm/state.h"

// Destination types of a call stub: what a popped stub does with the value
// it is popped with.  They are stack words, so saved games hold them.
namespace StubType {
constexpr uint32_t discard = 0, memory = 1, local = 2, push = 3;  // where a result goes
constexpr uint32_t compressedString = 10, code = 11, number = 12, cString = 13;  // printing resumes
}  // namespace StubType

// The stack registers seen outside the interpreter loop are gVM.stack
// (vm/state.h).
//
// Push and pop on gVM.stack.pointer, with the interpreter's checks: a push
// onto a full stack is fatal "Stack overflow", a pop from an empty value
// stack fatal "Stack underflow".
void vmStackPush(uint32_t value);
uint32_t vmStackPop();
