// What the printing tasks share: the stub stack, one character through the
// output system, and the tasks that strings nest.
#pragma once

#include <cstdint>

#include "vm/output.h"

inline constexpr OutputStep kTaskDone = OutputAction::popStub;

// Asks the interpreter to enter `function` with `count` arguments.
inline OutputStep callFunction(uint32_t function, uint32_t count) {
    gVM.output.function = function;
    gVM.output.argCount = count;
    return OutputAction::call;
}

// Fatal "Stack overflow" unless `words` words are free.
void requireStackRoom(uint32_t words);
// Pushes a call stub for the current frame (checks for room).
void pushOutputStub(uint32_t type, uint32_t destination, uint32_t pc);
// Calls the filter function with `character`; the stub {type, destination,
// pc} resumes the interrupted task when it returns.
OutputStep callFilter(uint32_t character, uint32_t type, uint32_t destination, uint32_t pc);
// Writes one character to the library's current stream.
void putGlkCharacter(uint32_t character);

// Prints the C string whose first character is at `address`.
OutputStep printCString(uint32_t address);
// Decodes the compressed string from byte `address`, bit `bit` (strings.cpp).
OutputStep decodeCompressed(uint32_t address, uint32_t bit);
