// The output systems and the printing tasks of streamchar, streamnum and C
// strings, with the loop that pops the stubs a task pushed for itself.
#include "vm/output.h"

#include "glk/glk.h"
#include "vm/fatal.h"
#include "vm/glk_host.h"
#include "vm/interpreter.h"
#include "vm/memory.h"
#include "vm/output_tasks.h"
#include "vm/stack.h"

namespace {

// Written into each stub's fourth word, so that settle can tell which stubs belong to the current
// frame.
uint32_t currentFrameOffset() { return uint32_t(gVM.stack.frame - gVM.stack.base) * 4; }

OutputStep resumeTask(uint32_t type, uint32_t destination, uint32_t pc);

// Pops the string stubs that the current frame pushed and resumes their
// tasks, as long as tasks end without calling a function.  A stub of any
// other frame or type is left to the interpreter's pop; so is a type 11
// stub unless it is `ownStub`, which then ends the operation at once.
OutputStep settle(OutputStep step, const uint32_t *ownStub) {
    // Only a finished task continues the loop; a call or next goes back to the interpreter at
    // once.
    while (step == OutputAction::popStub) {
        // Fewer than four words above the value base cannot hold a stub.
        if (gVM.stack.pointer - gVM.stack.values < 4) return step;
        uint32_t *stub = gVM.stack.pointer - 4;
        if (stub[3] != currentFrameOffset()) return step;
        const uint32_t type = stub[0];
        if (type == StubType::code) {
            // The code stub that streamNumber or streamString pushed under its own tasks is
            // reached only after all of them have finished without a call, so it is popped and the
            // operation simply continues.
            if (stub != ownStub) return step;
            gVM.stack.pointer = stub;
            return OutputAction::next;
        }
        if (type != StubType::compressedString && type != StubType::number && type != StubType::cString) return step;
        // The stub is popped before its task resumes, so a task that pushes a new stub reuses the
        // same four words.
        gVM.stack.pointer = stub;
        step = resumeTask(type, stub[1], stub[2]);
    }
    return step;
}

// Prints `number` from character `printed` of its decimal text.
OutputStep printNumber(uint32_t number, uint32_t printed) {
    if (gVM.registers.iosysMode == kIosysNull) return kTaskDone;
    // Eleven characters hold the longest value, -2147483648.
    char text[11];
    const uint32_t length = decimalText(number, text);
    if (printed >= length) return kTaskDone;
    if (gVM.registers.iosysMode == kIosysFilter)
        return callFilter(uint8_t(text[printed]), StubType::number, printed + 1, number);
    for (uint32_t k = printed; k < length; ++k) putGlkCharacter(uint8_t(text[k]));
    return kTaskDone;
}

OutputStep resumeTask(uint32_t type, uint32_t destination, uint32_t pc) {
    switch (type) {
    case StubType::compressedString:
        // The destination is a bit number within a byte, so it must be 0 to 7.
        if (destination > 7) reportFatalError("Bad call stub");
        return decodeCompressed(pc, destination);
    case StubType::number:
        return printNumber(pc, destination);
    default:
        // settle passes only types 10, 12 and 13, so the default case is always a C string.
        return printCString(pc);
    }
}

}  // namespace

void requireStackRoom(uint32_t words) {
    if (uint32_t(gVM.stack.end - gVM.stack.pointer) < words) reportFatalError("Stack overflow");
}

void pushOutputStub(uint32_t type, uint32_t destination, uint32_t pc) {
    // A stub takes four words: type, destination, pc and frame offset.
    requireStackRoom(4);
    uint32_t *sp = gVM.stack.pointer;
    sp[0] = type;
    sp[1] = destination;
    sp[2] = pc;
    sp[3] = currentFrameOffset();
    gVM.stack.pointer = sp + 4;
}

OutputStep callFilter(uint32_t character, uint32_t type, uint32_t destination, uint32_t pc) {
    // The stub goes below the call, so the filter's return pops it and resumes the task.
    pushOutputStub(type, destination, pc);
    gVM.registers.arguments[0] = character;
    return callFunction(gVM.registers.iosysRock, 1);
}

void putGlkCharacter(uint32_t character) {
    // Only the low eight bits of the character are written.
    gVM.glk.host->putChar(static_cast<unsigned char>(character));
}

uint32_t decimalText(uint32_t number, char text[11]) {
    char digits[10];
    uint32_t count = 0;
    // Negating in unsigned arithmetic keeps the smallest value exact, since 0x80000000 gives a
    // magnitude of 2147483648.
    uint32_t magnitude = int32_t(number) < 0 ? 0u - number : number;
    // The do-while makes 0 print as "0". For -42 the digits are stored as "24" and reversed after
    // the sign, giving "-42" with length 3.
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    uint32_t length = 0;
    if (int32_t(number) < 0) text[length++] = '-';
    while (count > 0) text[length++] = digits[--count];
    return length;
}

OutputStep printCString(uint32_t address) {
    for (;;) {
        const uint32_t character = memRead8(address++);
        // The mode is checked before each character, so a change of output system takes effect
        // mid-string.
        if (character == 0 || gVM.registers.iosysMode == kIosysNull) return kTaskDone;
        if (gVM.registers.iosysMode == kIosysFilter)
            return callFilter(character, StubType::cString, 0, address);
        putGlkCharacter(character);
    }
}

OutputStep streamCharacter(uint32_t character, uint32_t resumePc) {
    if (gVM.registers.iosysMode == kIosysNull) return OutputAction::next;
    if (gVM.registers.iosysMode == kIosysGlk) {
        putGlkCharacter(character);
        return OutputAction::next;
    }
    // In filter mode the stub is of the discard type and holds resumePc.
    return callFilter(character, StubType::discard, 0, resumePc);
}

OutputStep streamNumber(uint32_t number, uint32_t resumePc) {
    // This is the address where the code stub is about to be pushed, which settle uses to
    // recognise it.
    const uint32_t *ownStub = gVM.stack.pointer;
    pushOutputStub(StubType::code, 0, resumePc);
    return settle(printNumber(number, 0), ownStub);
}

OutputStep streamString(uint32_t address, uint32_t resumePc) {
    const uint32_t *ownStub = gVM.stack.pointer;
    pushOutputStub(StubType::code, 0, resumePc);
    OutputStep step;
    // The first byte is the string's type (0xE0 for a C string, 0xE1 for a compressed one), and
    // its text starts at the next byte, at bit 0.
    switch (memRead8(address)) {
    case 0xE0:
        step = printCString(address + 1);
        break;
    case 0xE1:
        step = decodeCompressed(address + 1, 0);
        break;
    default:
        reportFatalError("Value used in streamstr was not a string");
    }
    return settle(step, ownStub);
}

OutputStep resumeStringOutput(uint32_t stubType, uint32_t destination, uint32_t pc) {
    // With no own stub, any code stub that settle meets is left for the interpreter to pop.
    return settle(resumeTask(stubType, destination, pc), nullptr);
}
