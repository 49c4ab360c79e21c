// The instruction compiler: decodes one Glulx instruction and emits its
// threaded code (loads into L1-L7, the operation, stores from S1 and S2),
// folding loads from the read-only image into constants.
#include "vm/compiler.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/opcodes.h"
#include "vm/operations.h"

#define OPERANDS_ASSERT(cond, text, line) \
    do { if (!(cond)) compilerAssertFailed(text, "operands", line); } while (0)

namespace {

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
    return mode >= kModeRam1 ? a + gRamStart : a;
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
        if (uint64_t(a) + width > gRamStart) {
            if (width == 4) {
                emitWithPeephole(kLoadAddrBase + reg);
            } else if (width == 2) {
                OPERANDS_ASSERT(reg == 0, "reg == reg_L1", 121);
                emitWithPeephole(OP_L1_addr16);
            } else {
                OPERANDS_ASSERT(reg == 0, "reg == reg_L1", 116);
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
            OPERANDS_ASSERT(reg == 0, "reg == reg_S1", 211);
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

enum class Shape { O, L, LL, LLL, LS, LLS, S, SS, J, TB, CB };

constexpr uint32_t kShapeModes[] = {0, 1, 2, 3, 2, 3, 1, 2, 1, 2, 3};

void compileShape(uint32_t &pc, Shape shape, uint32_t op) {
    uint8_t modes[8];
    readModeNibbles(pc, kShapeModes[int(shape)], modes);
    switch (shape) {
    case Shape::O:
        emitWithPeephole(op);
        break;
    case Shape::L:
    case Shape::LL:
    case Shape::LLL:
        for (uint32_t k = 0; k < kShapeModes[int(shape)]; ++k)
            emitLoadOperand(pc, k, modes[k], 4, nullptr);
        emitWithPeephole(op);
        break;
    case Shape::LS:
        emitLoadOperand(pc, 0, modes[0], 4, nullptr);
        emitWithPeephole(op);
        emitStoreOperand(pc, 0, modes[1], 4);
        break;
    case Shape::LLS:
        emitLoadOperand(pc, 0, modes[0], 4, nullptr);
        emitLoadOperand(pc, 1, modes[1], 4, nullptr);
        emitWithPeephole(op);
        emitStoreOperand(pc, 0, modes[2], 4);
        break;
    case Shape::S:
        emitWithPeephole(op);
        emitStoreOperand(pc, 0, modes[0], 4);
        break;
    case Shape::SS:
        emitWithPeephole(op);
        emitStoreOperand(pc, 0, modes[0], 4);
        emitStoreOperand(pc, 1, modes[1], 4);
        break;
    case Shape::J:
        compileBranchOperand(pc, op, 0, modes[0]);
        break;
    case Shape::TB:
        emitLoadOperand(pc, 0, modes[0], 4, nullptr);
        compileBranchOperand(pc, op, 1, modes[1]);
        break;
    case Shape::CB:
        emitLoadOperand(pc, 0, modes[0], 4, nullptr);
        emitLoadOperand(pc, 1, modes[1], 4, nullptr);
        compileBranchOperand(pc, op, 2, modes[2]);
        break;
    }
}

// Loads `loads` operands, the operation `op`, then a result stub of `family`
// by the next mode.
void compileCallLike(uint32_t &pc, uint32_t loads, uint32_t op, uint32_t family) {
    uint8_t modes[8];
    readModeNibbles(pc, loads + 1, modes);
    for (uint32_t k = 0; k < loads; ++k) emitLoadOperand(pc, k, modes[k], 4, nullptr);
    if (op != OP_nop) emitWithPeephole(op);
    emitResultStub(pc, modes[loads], family);
}

// copy, copys, copyb: one load and one store of the same width.
void compileCopy(uint32_t &pc, uint32_t width, uint32_t op) {
    uint8_t modes[2];
    readModeNibbles(pc, 2, modes);
    emitLoadOperand(pc, 0, modes[0], width, nullptr);
    if (op != OP_nop) emitWithPeephole(op);
    emitStoreOperand(pc, 0, modes[1], width);
}

// catch: the branch operand is loaded before the stub is pushed (a branch
// operand popped from the stack must not meet the stub's words), then the
// stub, then an always-taken run-time branch.
void compileCatch(uint32_t &pc) {
    uint8_t modes[2];
    readModeNibbles(pc, 2, modes);
    uint32_t storePc = pc;
    pc += kDataBytes[modes[0]];
    emitLoadOperand(pc, 0, modes[1], 4, nullptr);
    const uint32_t next = pc;
    emitResultStub(storePc, modes[0], OP_catch_stub_discard);
    *codeWordAt(1) = next;
    emitWithPeephole(OP_jump_var);
    emitWord(next);
}

void compileSearch(uint32_t &pc, uint32_t loads, uint32_t op) {
    uint8_t modes[8];
    readModeNibbles(pc, loads + 1, modes);
    for (uint32_t k = 0; k < loads; ++k) emitLoadOperand(pc, k, modes[k], 4, nullptr);
    emitWithPeephole(op);
    emitStoreOperand(pc, 0, modes[loads], 4);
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

// Runs of opcodes that compileInstruction maps onto runs of operations by
// their distance from the first of the run.
static_assert(Opcode::mod - Opcode::add == OP_mod_discard - OP_add_discard);
static_assert(Opcode::bitxor_ - Opcode::bitand_ == OP_bitxor_discard - OP_bitand_discard);
static_assert(Opcode::ushiftr - Opcode::shiftl == OP_ushiftr_discard - OP_shiftl_discard);
static_assert(Opcode::jnz - Opcode::jz == OP_jnz_var - OP_jz_var);
static_assert(Opcode::jleu - Opcode::jeq == OP_jleu_var - OP_jeq_var);
static_assert(Opcode::sexb - Opcode::sexs == OP_sexb_discard - OP_sexs_discard);
static_assert(Opcode::aloadbit - Opcode::aload == OP_aloadbit_discard - OP_aload_discard);
static_assert(Opcode::astorebit - Opcode::astore == OP_astorebit - OP_astore);
static_assert(Opcode::streamstr - Opcode::streamchar == OP_streamstr - OP_streamchar);

}  // namespace

void compileInstruction(uint32_t &pc, int &done) {
    const uint32_t address = pc;
    const uint32_t opcode = readOpcode(pc);
    if (gDebug) {
        emitWithPeephole(OP_debug_step);
        emitWord(address);
        emitWord(opcode);
    }
    using S = Shape;
    namespace O = Opcode;
    switch (opcode) {
    case O::nop: compileShape(pc, S::O, OP_nop); break;
    case O::add: case O::sub: case O::mul: case O::div: case O::mod:
        compileShape(pc, S::LLS, OP_add_discard + (opcode - O::add)); break;
    case O::neg: compileShape(pc, S::LS, OP_neg_discard); break;
    case O::bitand_: case O::bitor_: case O::bitxor_:
        compileShape(pc, S::LLS, OP_bitand_discard + (opcode - O::bitand_)); break;
    case O::bitnot: compileShape(pc, S::LS, OP_bitnot_discard); break;
    case O::shiftl: case O::sshiftr: case O::ushiftr:
        compileShape(pc, S::LLS, OP_shiftl_discard + (opcode - O::shiftl)); break;
    case O::jump: compileShape(pc, S::J, OP_jump_var); done = 1; break;
    case O::jz: case O::jnz: compileShape(pc, S::TB, OP_jz_var + (opcode - O::jz)); break;
    case O::jeq: case O::jne: case O::jlt: case O::jge: case O::jgt:
    case O::jle: case O::jltu: case O::jgeu: case O::jgtu: case O::jleu:
        compileShape(pc, S::CB, OP_jeq_var + (opcode - O::jeq)); break;
    case O::call: compileCallLike(pc, 2, OP_args_stack, OP_call_stub_discard); break;
    case O::return_: compileShape(pc, S::L, OP_return); done = 1; break;
    case O::catch_: compileCatch(pc); break;
    case O::throw_: compileShape(pc, S::LL, OP_throw); done = 1; break;
    case O::tailcall: {
        uint8_t modes[2];
        readModeNibbles(pc, 2, modes);
        emitLoadOperand(pc, 0, modes[0], 4, nullptr);
        emitLoadOperand(pc, 1, modes[1], 4, nullptr);
        emitWithPeephole(OP_args_stack);
        emitWithPeephole(OP_tailcall);
        done = 1;
        break;
    }
    case O::copy: compileCopy(pc, 4, OP_nop); break;
    case O::copys: compileCopy(pc, 2, OP_copys_discard); break;
    case O::copyb: compileCopy(pc, 1, OP_copyb_discard); break;
    case O::sexs: case O::sexb: compileShape(pc, S::LS, OP_sexs_discard + (opcode - O::sexs)); break;
    case O::aload: case O::aloads: case O::aloadb: case O::aloadbit:
        compileShape(pc, S::LLS, OP_aload_discard + (opcode - O::aload)); break;
    case O::astore: case O::astores: case O::astoreb: case O::astorebit:
        compileShape(pc, S::LLL, OP_astore + (opcode - O::astore)); break;
    case O::stkcount: compileShape(pc, S::S, OP_stkcount); break;
    case O::stkpeek: compileShape(pc, S::LS, OP_stkpeek); break;
    case O::stkswap: compileShape(pc, S::O, OP_stkswap); break;
    case O::stkroll: compileShape(pc, S::LL, OP_stkroll); break;
    case O::stkcopy: compileShape(pc, S::L, OP_stkcopy); break;
    case O::streamchar: case O::streamnum: case O::streamstr:
        compileShape(pc, S::L, OP_streamchar + (opcode - O::streamchar));
        emitWord(pc);
        break;
    case O::gestalt: compileShape(pc, S::LLS, OP_gestalt); break;
    case O::debugtrap: compileShape(pc, S::L, OP_debugtrap); break;
    case O::getmemsize: compileShape(pc, S::S, OP_getmemsize); break;
    case O::setmemsize: compileShape(pc, S::LS, OP_setmemsize); break;
    case O::jumpabs: compileShape(pc, S::L, OP_jumpabs); done = 1; break;
    case O::random: compileShape(pc, S::LS, OP_random); break;
    case O::setrandom: compileShape(pc, S::L, OP_setrandom); break;
    case O::quit: compileShape(pc, S::O, OP_quit); done = 1; break;
    case O::verify: compileShape(pc, S::S, OP_verify); break;
    case O::restart: compileShape(pc, S::O, OP_restart); done = 1; break;
    case O::save: compileCallLike(pc, 1, OP_nop, OP_save_stub_discard); break;
    case O::restore: compileShape(pc, S::LS, OP_restore); break;
    case O::saveundo: compileCallLike(pc, 0, OP_nop, OP_undo_stub_discard); break;
    case O::restoreundo: compileShape(pc, S::S, OP_restoreundo); break;
    case O::protect: compileShape(pc, S::LL, OP_protect); break;
    case O::glk: compileShape(pc, S::LLS, OP_glk); break;
    case O::getstringtbl: compileShape(pc, S::S, OP_getstringtbl); break;
    case O::setstringtbl: compileShape(pc, S::L, OP_setstringtbl); break;
    case O::getiosys: compileShape(pc, S::SS, OP_getiosys); break;
    case O::setiosys: compileShape(pc, S::LL, OP_setiosys); break;
    case O::linearsearch: compileSearch(pc, 7, OP_linearsearch); break;
    case O::binarysearch: compileSearch(pc, 7, OP_binarysearch); break;
    case O::linkedsearch: compileSearch(pc, 6, OP_linkedsearch); break;
    case O::callf: compileCallLike(pc, 1, OP_args_0, OP_call_stub_discard); break;
    case O::callfi: compileCallLike(pc, 2, OP_args_1, OP_call_stub_discard); break;
    case O::callfii: compileCallLike(pc, 3, OP_args_2, OP_call_stub_discard); break;
    case O::callfiii: compileCallLike(pc, 4, OP_args_3, OP_call_stub_discard); break;
    case O::vell_setcacheram: compileShape(pc, S::L, OP_vell_setcacheram); break;
    case O::vell_prunecache: compileShape(pc, S::LL, OP_vell_prunecache); break;
    default: abortBadOpcode();
    }
}
