// Checking a saved stack before it replaces the running one.  The stack is
// walked from its top, the stub of the save that wrote it, down the chain of
// frames: each stub names the frame it returns to, and below every frame but
// the base lies the stub of the call that entered it.  A printing task that
// called a function leaves its string stubs below that function's frame,
// down to the stub that resumes code after the string.
//
// A stub's resume point is checked against the code before it: the bytes
// that end there must be an instruction that pushes exactly that stub (its
// opcode, and its store operand for the destination), so a damaged resume
// address or destination is refused instead of running from the middle of
// an instruction later.
#include "vm/savefile_stack.h"

#include <algorithm>

#include "vm/memory.h"
#include "vm/opcodes.h"

namespace {

enum : uint32_t {
    kStubDiscard = 0,
    kStubAddress = 1,
    kStubLocal = 2,
    kStubPush = 3,
    kStubCompressed = 10,
    kStubCode = 11,
    kStubNumber = 12,
    kStubCString = 13,
};

// What pushed a stub that resumes code.
enum class Pusher : uint8_t {
    save,         // the stub on top of every saved stack
    call,         // a call, below the frame it entered
    filterChar,   // streamchar or streamunichar calling the filter function
    stringStart,  // streamnum or streamstr: the stub under a string's stubs
};

struct StubInstruction {
    uint32_t opcode;
    uint8_t operands;
    bool stores;  // the last operand is the result's destination
    Pusher pusher;
};

constexpr StubInstruction kStubInstructions[] = {
    {Opcode::save, 2, true, Pusher::save},
    {Opcode::call, 3, true, Pusher::call},
    {Opcode::callf, 2, true, Pusher::call},
    {Opcode::callfi, 3, true, Pusher::call},
    {Opcode::callfii, 4, true, Pusher::call},
    {Opcode::callfiii, 5, true, Pusher::call},
    {Opcode::streamchar, 1, false, Pusher::filterChar},
    {Opcode::streamunichar, 1, false, Pusher::filterChar},
    {Opcode::streamnum, 1, false, Pusher::stringStart},
    {Opcode::streamstr, 1, false, Pusher::stringStart},
};

// The longest instruction among them: a 4-byte opcode, 3 bytes of modes and
// five operands of 4 bytes.
constexpr uint32_t kLongestInstruction = 4 + 3 + 5 * 4;

constexpr uint8_t kDataBytes[16] = {0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4};

struct Stub {
    uint32_t type, destination, pc, framePosition;
};

Stub stubAt(const uint32_t *words, uint64_t at) {
    return {words[at], words[at + 1], words[at + 2], words[at + 3]};
}

struct Frame {
    uint64_t start;   // word index
    uint64_t values;  // word index of the value stack's base
    uint32_t locals;
};

// The frame at word `framePosition` / 4, whole below word `limit`, laid out
// as function entry builds it.
bool frameBelow(const uint32_t *words, uint32_t framePosition, uint64_t limit, Frame &frame) {
    if (framePosition % 4 != 0) return false;
    const uint64_t start = framePosition / 4;
    if (start + 3 > limit) return false;
    const uint32_t length = words[start], localsPosition = words[start + 1];
    if (localsPosition != 12 || length < 12 || length % 4 != 0) return false;
    if (start + length / 4 > limit) return false;
    const uint32_t locals = (length - 12) / 4;
    const uint32_t format = locals == 0 ? 0 : 0x04000000u | (std::min<uint32_t>(locals, 255) << 16);
    if (words[start + 2] != format) return false;
    frame = {start, start + length / 4, locals};
    return true;
}

// The destination a store operand of `mode` with `data` gives a stub, as
// the compiler emits it.
void storeDestination(uint32_t mode, uint32_t data, uint32_t &type, uint32_t &destination) {
    destination = 0;
    switch (mode) {
    case 5: case 6: case 7:
        type = kStubAddress;
        destination = data;
        return;
    case 13: case 14: case 15:
        type = kStubAddress;
        destination = data + gVM.memory.ramStart;
        return;
    case 8:
        type = kStubPush;
        return;
    case 9: case 10: case 11:
        type = kStubLocal;
        destination = data;
        return;
    default:  // 0-4 and 12 discard the result
        type = kStubDiscard;
        return;
    }
}

// Whether the instruction starting at code[at] is one of `pusher`'s, ends
// exactly at code[end] and pushes `stub`.
bool instructionPushes(const uint8_t *code, uint32_t at, uint32_t end, Pusher pusher,
                       const Stub &stub) {
    const uint32_t first = code[at];
    uint32_t opcode, length;
    if (first < 0x80) {
        opcode = first;
        length = 1;
    } else if (first < 0xC0) {
        if (at + 2 > end) return false;
        opcode = ((first & 0x7F) << 8) | code[at + 1];
        length = 2;
    } else {
        if (at + 4 > end) return false;
        opcode = ((first & 0x3F) << 24) | (uint32_t(code[at + 1]) << 16) |
                 (uint32_t(code[at + 2]) << 8) | code[at + 3];
        length = 4;
    }
    const StubInstruction *instruction = nullptr;
    for (const StubInstruction &candidate : kStubInstructions)
        if (candidate.opcode == opcode && candidate.pusher == pusher) instruction = &candidate;
    if (!instruction) return false;

    uint32_t p = at + length;
    const uint32_t modeBytes = (instruction->operands + 1u) / 2;
    if (p + modeBytes > end) return false;
    uint8_t modes[6];
    for (uint32_t k = 0; k < instruction->operands; ++k) {
        const uint8_t byte = code[p + k / 2];
        modes[k] = k % 2 == 0 ? byte & 0xF : byte >> 4;
    }
    p += modeBytes;
    const uint32_t loads = instruction->stores ? instruction->operands - 1u : instruction->operands;
    for (uint32_t k = 0; k < loads; ++k) {
        if (modes[k] == 4 || modes[k] == 12) return false;
        p += kDataBytes[modes[k]];
    }
    if (!instruction->stores) return p == end;

    const uint32_t mode = modes[loads];
    const uint32_t width = kDataBytes[mode];
    if (p + width != end) return false;
    uint32_t data = 0;
    for (uint32_t k = 0; k < width; ++k) data = (data << 8) | code[p + k];
    uint32_t type, destination;
    storeDestination(mode, data, type, destination);
    if (type != stub.type) return false;
    return (type != kStubAddress && type != kStubLocal) || destination == stub.destination;
}

// Whether the code just before the stub's resume point is an instruction of
// `pusher` that pushes this stub.
bool resumesAfterPusher(const Stub &stub, Pusher pusher, const SavedMemory &memory) {
    if (stub.pc >= memory.endMem || stub.pc < 2) return false;
    const uint32_t from = stub.pc > kLongestInstruction ? stub.pc - kLongestInstruction : 0;
    uint8_t code[kLongestInstruction];
    const uint32_t length = stub.pc - from;
    memory.read(memory.context, from, stub.pc, code);
    for (uint32_t at = 0; at + 1 < length; ++at)
        if (instructionPushes(code, at, length, pusher, stub)) return true;
    return false;
}

// A stub that stores a result into `frame`: its destination must lie in RAM
// or among the frame's locals.
bool destinationFits(const Stub &stub, const Frame &frame, const SavedMemory &memory) {
    if (stub.type == kStubAddress)
        return stub.destination >= gVM.memory.ramStart &&
               uint64_t(stub.destination) + 4 <= memory.endMem;
    if (stub.type == kStubLocal) return stub.destination / 4 < frame.locals;
    return true;
}

// The data of a stub that resumes a printing task.
bool stringStubFits(const Stub &stub, const SavedMemory &memory) {
    switch (stub.type) {
    case kStubCompressed: return stub.destination <= 7 && stub.pc < memory.endMem;
    case kStubCString: return stub.pc < memory.endMem;
    case kStubNumber: return true;
    default: return false;
    }
}

// The string stubs of `frame` below the one at word `at`, down to the stub
// that resumes code after the string.
bool stringTaskIsSound(const uint32_t *words, uint64_t at, const Frame &frame,
                       const SavedMemory &memory) {
    while (at >= frame.values + 4) {
        at -= 4;
        const Stub stub = stubAt(words, at);
        if (stub.framePosition != frame.start * 4) return false;
        if (stub.type == kStubCode) return resumesAfterPusher(stub, Pusher::stringStart, memory);
        if (!stringStubFits(stub, memory)) return false;
    }
    return false;
}

// The stub at word `at` (on top, or below the frame it entered) and the
// frame it returns to, which becomes `frame`.
bool stubIsSound(const uint32_t *words, uint64_t at, bool onTop, const SavedMemory &memory,
                 Frame &frame) {
    const Stub stub = stubAt(words, at);
    if (!frameBelow(words, stub.framePosition, at, frame)) return false;
    switch (stub.type) {
    case kStubDiscard:
    case kStubAddress:
    case kStubLocal:
    case kStubPush:
        if (!destinationFits(stub, frame, memory)) return false;
        if (onTop) return resumesAfterPusher(stub, Pusher::save, memory);
        return resumesAfterPusher(stub, Pusher::call, memory) ||
               (stub.type == kStubDiscard && resumesAfterPusher(stub, Pusher::filterChar, memory));
    case kStubCompressed:
    case kStubNumber:
    case kStubCString:
        // A function that a string called, or a filter function.
        return !onTop && stringStubFits(stub, memory) && stringTaskIsSound(words, at, frame, memory);
    default:
        return false;
    }
}

}  // namespace

bool savedStackIsSound(const uint32_t *words, uint32_t count, const SavedMemory &memory) {
    if (count < 3 + 4) return false;
    uint64_t at = count - 4;
    Frame frame;
    if (!stubIsSound(words, at, true, memory, frame)) return false;
    // Each frame lies wholly below the stub over it, so the walk goes down.
    while (frame.start != 0) {
        if (frame.start < 4) return false;
        at = frame.start - 4;
        if (!stubIsSound(words, at, false, memory, frame)) return false;
    }
    return true;
}
