// The VM stack as the rest of the VM sees it.  Stack words are native 32-bit
// values in host order; positions inside the stack are pointers into one
// block that never moves while a story runs.
#pragma once

#include <cstdint>

// Destination types of a call stub: what a popped stub does with the value
// it is popped with.  They are stack words, so saved games hold them.
namespace StubType {
constexpr uint32_t discard = 0, memory = 1, local = 2, push = 3;  // where a result goes
constexpr uint32_t compressedString = 10, code = 11, number = 12, cString = 13;  // printing resumes
}  // namespace StubType

extern uint32_t *gStackBase;     // first word of the stack block
extern uint32_t *gStackEnd;      // one past the last usable word
// The stack top seen outside the interpreter loop: published before each glk
// operation (and save, undo) and taken back after it; restore and
// restoreundo set it to the top of the stack they bring back.
extern uint32_t *gStackPointer;
extern uint32_t *gFramePointer;  // start of the current call frame
extern uint32_t *gLocalsBase;    // the frame's first local
extern uint32_t *gValuesBase;    // the first word of the frame's value stack

// Push and pop on gStackPointer, with the interpreter's checks: a push onto a
// full stack is fatal "Stack overflow", a pop from an empty value stack fatal
// "Stack underflow".
void vmStackPush(uint32_t value);
uint32_t vmStackPop();
