// Printing: the output systems, streamchar, streamnum, streamstr and the
// resumption of a printing task from its call stub.
//
// A printing task works on the VM stack as the interpreter published it
// (gVM.stack, vm/state.h) and tells the interpreter what to do next.  When a task calls a function (a filter for one character, or
// a function that a string refers to) it has already pushed the call stub
// that resumes it and filled the argument array; the interpreter only enters
// the function.
#pragma once

#include <cstdint>

enum class OutputAction : uint32_t {
    next,     // carry on with the operation after the printing one
    popStub,  // the task is done: pop a call stub
    call,     // enter gVM.output.function with gVM.output.argCount arguments
};
using OutputStep = OutputAction;

// The function a task asks to call, and its argument count, are gVM.output
// (vm/state.h).

// The operations; `resumePc` is the VM address of the next instruction.
OutputStep streamCharacter(uint32_t character, uint32_t resumePc);
OutputStep streamNumber(uint32_t number, uint32_t resumePc);
OutputStep streamString(uint32_t address, uint32_t resumePc);

// A popped stub of type 10 (compressed string: bit number, byte address),
// 12 (number: characters printed, the number) or 13 (C string: unused, next
// character's address), with the stub's frame already restored.
OutputStep resumeStringOutput(uint32_t stubType, uint32_t destination, uint32_t pc);

// The decimal text of a signed number: at most 11 characters.  Returns the
// length.
uint32_t decimalText(uint32_t number, char text[11]);
