// The instruction compiler: decodes one Glulx instruction and emits its
// threaded code (loads into L1-L7, the operation, stores from S1 and S2),
// folding loads from the read-only image into constants.
#include "vm/compiler.h"
#include "vm/memory.h"
#include "vm/operations.h"

namespace {

// The operand emitter's checks: a narrow load or store only ever uses the
// first register.
constexpr CompilerAssertion kLoad16IntoL1 = {"operands", 121, "reg == reg_L1"};
constexpr CompilerAssertion kLoad8IntoL1 = {"operands", 116, "reg == reg_L1"};
constexpr CompilerAssertion kNarrowStoreFromS1 = {"operands", 211, "reg == reg_S1"};

// Operand modes, named by what the operand is and how many data bytes
// follow for it.  Modes 4 and 12 are not used.
enum : uint32_t {
    kModeZero = 0, kModeConst1 = 1, kModeConst2 = 2, kModeConst4 = 3,
    kModeAddr1 = 5, kModeAddr2 = 6, kModeAddr4 = 7,
    kModeStack = 8,
    kModeLocal1 = 9, kModeLocal2 = 10, kModeLocal4 = 11,
    kModeRam1 = 13, kModeRam2 = 14, kModeRam4 = 15,
};

constexpr uint8_t kDataBytes[16] = {0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4, 0, 1, 2, 4};

// Reads n bytes of operand data as an unsigned value and advances pc.
uint32_t readData(uint32_t &pc, uint32_t n) {
    uint32_t v = 0;
    if (n == 1) v = memRead8(pc);
    else if (n == 2) v = memRead16(pc);
    else if (n == 4) v = memRead32(pc);
    pc += n;
    return v;
}

// The address an addr or ram operand names; RamStart-relative for ram.
uint32_t readAddress(uint32_t &pc, uint32_t mode) {
    const uint32_t a = readData(pc, kDataBytes[mode]);
    return mode >= kModeRam1 ? a + gVM.memory.ramStart : a;
}

// The operand word of a load or store of a local.
void emitLocalIndex(uint32_t index) {
    noteLocalIndex(index);
    emitWord(index);
}

void readModeNibbles(uint32_t &pc, uint32_t n, uint8_t *modes) {
    for (uint32_t i = 0; i < n; i += 2) {
        const uint32_t byte = memRead8(pc++);
        modes[i] = byte & 0xF;
        if (i + 1 < n) modes[i + 1] = uint8_t(byte >> 4);
    }
}

// Loads one input operand into register L(reg+1).  When `constant` is given
// and the operand is a constant, returns 1 with its value and emits nothing.
int emitLoadOperand(uint32_t &pc, uint32_t reg, uint32_t mode, uint32_t width,
                    uint32_t *constant) {
    uint32_t value = 0;
    switch (mode) {
    case kModeZero:
        break;
    case kModeConst1:
        value = uint32_t(int32_t(int8_t(readData(pc, 1))));
        break;
    case kModeConst2:
        value = uint32_t(int32_t(int16_t(readData(pc, 2))));
        break;
    case kModeConst4:
        value = readData(pc, 4);
        break;
    case kModeAddr1: case kModeAddr2: case kModeAddr4:
    case kModeRam1: case kModeRam2: case kModeRam4: {
        const uint32_t a = readAddress(pc, mode);
        // Only an operand that lies wholly in the image can never change.
        if (uint64_t(a) + width > gVM.memory.ramStart) {
            if (width == 4) {
                emitWithPeephole(kLoadAddrBase + reg);
            } else if (width == 2) {
                COMPILER_ASSERT(reg == 0, kLoad16IntoL1);
                emitWithPeephole(OP_L1_addr16);
            } else {
                COMPILER_ASSERT(reg == 0, kLoad8IntoL1);
                emitWithPeephole(OP_L1_addr8);
            }
            emitWord(a);
            return 0;
        }
        value = width == 4 ? memRead32(a) : width == 2 ? memRead16(a) : memRead8(a);
        break;
    }
    case kModeStack:
        emitWithPeephole(kLoadStackBase + reg);
        return 0;
    case kModeLocal1: case kModeLocal2: case kModeLocal4:
        emitWithPeephole(kLoadLocalBase + reg);
        emitLocalIndex(readData(pc, kDataBytes[mode]) / 4);
        return 0;
    default:  // the unused modes
        abortBadOpcode();
    }
    if (constant) {
        *constant = value;
        return 1;
    }
    emitWithPeephole(kLoadConstBase + reg);
    emitWord(value);
    return 0;
}

// Stores S1 (reg 0) or S2 (reg 1) by a store mode.
void emitStoreOperand(uint32_t &pc, uint32_t reg, uint32_t mode, uint32_t width) {
    switch (mode) {
    case kModeStack:
        emitWithPeephole(OP_S1_stack + reg);
        return;
    case kModeLocal1: case kModeLocal2: case kModeLocal4:
        emitWithPeephole(OP_S1_local + reg);
        emitLocalIndex(readData(pc, kDataBytes[mode]) / 4);
        return;
    case kModeAddr1: case kModeAddr2: case kModeAddr4:
    case kModeRam1: case kModeRam2: case kModeRam4: {
        const uint32_t a = readAddress(pc, mode);
        if (width == 4) {
            emitWithPeephole(OP_S1_addr + reg);
        } else {
            COMPILER_ASSERT(reg == 0, kNarrowStoreFromS1);
            emitWithPeephole(width == 2 ? OP_S1_addr16 : OP_S1_addr8);
        }
        emitWord(a);
        return;
    }
    default:  // discarded; constant modes only skip their data
        pc += kDataBytes[mode];
        return;
    }
}

// Emits the stub of a call, catch, save or undo by its destination mode,
// followed by the resume PC; the next instruction becomes an entry point.
void emitResultStub(uint32_t &pc, uint32_t mode, uint32_t family) {
    switch (mode) {
    case kModeAddr1: case kModeAddr2: case kModeAddr4:
    case kModeRam1: case kModeRam2: case kModeRam4:
        emitWithPeephole(family + kStubToMemory);
        emitWord(readAddress(pc, mode));
        break;
    case kModeStack:
        emitWithPeephole(family + kStubToStack);
        break;
    case kModeLocal1: case kModeLocal2: case kModeLocal4:
        emitWithPeephole(family + kStubToLocal);
        emitWord(readData(pc, kDataBytes[mode]));
        break;
    default:
        pc += kDataBytes[mode];
        emitWithPeephole(family);
        break;
    }
    emitWord(pc);
    markEntryPoint();
}

// A branch operand whose offset would occupy register L(reg+1).
void compileBranchOperand(uint32_t &pc, uint32_t base, uint32_t reg, uint32_t mode) {
    uint32_t offset;
    if (emitLoadOperand(pc, reg, mode, 4, &offset)) {
        if (offset == 0) {
            emitWithPeephole(base + kBranchReturn0Form * kBranchFormStride);
        } else if (offset == 1) {
            emitWithPeephole(base + kBranchReturn1Form * kBranchFormStride);
        } else {
            emitBranch(base + kBranchConstForm * kBranchFormStride, pc + offset - 2);
            resetPeephole();
        }
        return;
    }
    emitWithPeephole(base);
    emitWord(pc);
}

// The operand shapes of opcodes.def and how many operand modes each reads.
#define SHAPES(X) \
    X(O, 0) X(L, 1) X(LL, 2) X(LLL, 3) X(S, 1) X(SS, 2) X(LS, 2) X(LLS, 3) \
    X(J, 1) X(TB, 2) X(CB, 3) X(LN, 1) X(Copy, 2) X(Copy16, 2) X(Copy8, 2) \
    X(Tail, 2) X(Catch, 2) X(LC, 2) X(LLC, 3) X(LLLC, 4) X(LLLLC, 5) \
    X(Stub, 1) X(LStub, 2) X(L6S, 7) X(L7S, 8)

enum class Shape {
#define SHAPE_NAME(name, modes) name,
    SHAPES(SHAPE_NAME)
#undef SHAPE_NAME
};

constexpr uint8_t kShapeModes[] = {
#define SHAPE_MODES(name, modes) modes,
    SHAPES(SHAPE_MODES)
#undef SHAPE_MODES
};

// Loads the first `count` operands into L1, L2, ... by their modes.
void emitLoads(uint32_t &pc, const uint8_t *modes, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) emitLoadOperand(pc, k, modes[k], 4, nullptr);
}

// catch: the branch operand is loaded before the stub is pushed (a branch
// operand popped from the stack must not meet the stub's words), then the
// stub, then an always-taken run-time branch.
void compileCatch(uint32_t &pc, const uint8_t *modes, uint32_t family) {
    uint32_t storePc = pc;
    pc += kDataBytes[modes[0]];
    emitLoadOperand(pc, 0, modes[1], 4, nullptr);
    const uint32_t next = pc;
    emitResultStub(storePc, modes[0], family);
    *codeWordAt(1) = next;
    emitWithPeephole(OP_jump_var);
    emitWord(next);
}

// Reads an instruction's operand modes and emits its threaded code by its
// shape around the operation `op`.
void compileShape(uint32_t &pc, Shape shape, uint32_t op) {
    uint8_t modes[8];
    const uint32_t count = kShapeModes[int(shape)];
    readModeNibbles(pc, count, modes);
    switch (shape) {
    case Shape::O:
    case Shape::L:
    case Shape::LL:
    case Shape::LLL:
        emitLoads(pc, modes, count);
        emitWithPeephole(op);
        break;
    case Shape::S:
    case Shape::LS:
    case Shape::LLS:
    case Shape::L6S:
    case Shape::L7S:
        emitLoads(pc, modes, count - 1);
        emitWithPeephole(op);
        emitStoreOperand(pc, 0, modes[count - 1], 4);
        break;
    case Shape::SS:
        emitWithPeephole(op);
        emitStoreOperand(pc, 0, modes[0], 4);
        emitStoreOperand(pc, 1, modes[1], 4);
        break;
    case Shape::J:
    case Shape::TB:
    case Shape::CB:
        emitLoads(pc, modes, count - 1);
        compileBranchOperand(pc, op, count - 1, modes[count - 1]);
        break;
    case Shape::LN:
        emitLoads(pc, modes, 1);
        emitWithPeephole(op);
        emitWord(pc);
        break;
    case Shape::Copy:
    case Shape::Copy16:
    case Shape::Copy8: {
        // One load and one store of the same width; a whole word needs no
        // operation between them.
        const uint32_t width = shape == Shape::Copy ? 4 : shape == Shape::Copy16 ? 2 : 1;
        emitLoadOperand(pc, 0, modes[0], width, nullptr);
        if (shape != Shape::Copy) emitWithPeephole(op);
        emitStoreOperand(pc, 0, modes[1], width);
        break;
    }
    case Shape::Tail:
        emitLoads(pc, modes, 2);
        emitWithPeephole(OP_args_stack);
        emitWithPeephole(op);
        break;
    case Shape::Catch:
        compileCatch(pc, modes, op);
        break;
    case Shape::LC:
    case Shape::LLC:
    case Shape::LLLC:
    case Shape::LLLLC:
        emitLoads(pc, modes, count - 1);
        emitWithPeephole(op);
        emitResultStub(pc, modes[count - 1], OP_call_stub_discard);
        break;
    case Shape::Stub:
    case Shape::LStub:
        emitLoads(pc, modes, count - 1);
        emitResultStub(pc, modes[count - 1], op);
        break;
    }
}

uint32_t readOpcode(uint32_t &pc) {
    const uint32_t b = memRead8(pc++);
    if (b < 0x80) return b;
    if (b < 0xC0) return ((b & 0x7F) << 8) | memRead8(pc++);
    uint32_t op = (b & 0x3F) << 24;
    op |= memRead8(pc++) << 16;
    op |= memRead8(pc++) << 8;
    op |= memRead8(pc++);
    return op;
}

}  // namespace

void compileInstruction(uint32_t &pc, int &done) {
    const uint32_t address = pc;
    const uint32_t opcode = readOpcode(pc);
    if (gVM.compiler.debug) {
        emitWithPeephole(OP_debug_step);
        emitWord(address);
        emitWord(opcode);
    }
    switch (opcode) {
#define OPCODE(name, number, shape, operation, ends) \
    case number: \
        compileShape(pc, Shape::shape, OP_##operation); \
        if (ends) done = 1; \
        break;
#include "vm/opcodes.def"
#undef OPCODE
    default:
        abortBadOpcode();
    }
}
