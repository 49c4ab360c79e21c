// The threaded-code interpreter loop.  Every operation ends by fetching the
// next operation word and jumping straight to its code: one indirect jump per
// operation, no central loop.  All operations live in runLoop and share its
// registers.
//
// An operation word is the offset of the operation's label from the first
// operation's label (VELL_OPWORD_INDEX=0, the default), or an index into the
// table of labels (VELL_OPWORD_INDEX=1).  bench/vm measures both: the index
// form executes one host instruction less per operation, but its extra table
// load makes it slower on the load-heavy loop, so the offset form is kept.
#include "vm/interpreter.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "vm/code_cache.h"
#include "vm/fatal.h"
#include "vm/memory.h"
#include "vm/operations.h"
#include "vm/services.h"
#include "vm/stack.h"

#ifndef VELL_OPWORD_INDEX
#define VELL_OPWORD_INDEX 0
#endif

uint32_t gStringTable = 0;
uint32_t gIosysMode = 0;
uint32_t gIosysRock = 0;
uint32_t gProtectStart = 0;
uint32_t gProtectLength = 0;
uint32_t *gArguments = nullptr;
uint64_t gOperationCount = 0;

constexpr uint32_t kMinArguments = 64;

namespace {

[[noreturn, gnu::cold]] void stackOverflow() { reportFatalError("Stack overflow"); }
[[noreturn, gnu::cold]] void stackUnderflow() { reportFatalError("Stack underflow"); }
[[noreturn, gnu::cold]] void badLocal() {
    reportFatalError("Out-of-bounds local variable access");
}
[[noreturn, gnu::cold]] void badStub() { reportFatalError("Bad call stub"); }
[[noreturn, gnu::cold]] void divideByZero() { reportFatalError("Divide by zero"); }

uint32_t divide(uint32_t a, uint32_t b) {
    if (b == 0) divideByZero();
    if (a == 0x80000000u && b == 0xFFFFFFFFu) return a;  // wraps, no trap
    return uint32_t(int32_t(a) / int32_t(b));
}

uint32_t modulo(uint32_t a, uint32_t b) {
    if (b == 0) divideByZero();
    if (b == 0xFFFFFFFFu) return 0;
    return uint32_t(int32_t(a) % int32_t(b));
}

uint32_t shiftLeft(uint32_t a, uint32_t n) { return n >= 32 ? 0 : a << n; }
uint32_t shiftRightUnsigned(uint32_t a, uint32_t n) { return n >= 32 ? 0 : a >> n; }
uint32_t shiftRightSigned(uint32_t a, uint32_t n) {
    return uint32_t(int32_t(a) >> (n >= 32 ? 31 : n));
}
uint32_t signExtend16(uint32_t a) { return uint32_t(int32_t(int16_t(uint16_t(a)))); }
uint32_t signExtend8(uint32_t a) { return uint32_t(int32_t(int8_t(uint8_t(a)))); }

// Byte address of bit `bit` counted from `base`; negative bits reach back.
uint32_t bitByte(uint32_t base, uint32_t bit) { return base + uint32_t(int32_t(bit) >> 3); }
uint32_t loadBit(uint32_t base, uint32_t bit) {
    return (memRead8(bitByte(base, bit)) >> (bit & 7)) & 1;
}
void storeBit(uint32_t base, uint32_t bit, uint32_t value) {
    const uint32_t a = bitByte(base, bit);
    uint32_t byte = memRead8(a);
    if (value) byte |= 1u << (bit & 7);
    else byte &= ~(1u << (bit & 7));
    memWrite8(a, byte);
}

uint32_t randomValue(uint32_t range) {
    const int32_t r = int32_t(range);
    if (r > 0) return uint32_t(std::rand()) % range;
    if (r < 0) return 0u - uint32_t(std::rand()) % (0u - range);
    return 0;
}

void reverseWords(uint32_t *first, uint32_t *last) {
    while (first < last) {
        uint32_t t = *first;
        *first++ = *--last;
        *last = t;
    }
}

// Loop registers that are read rarely or compared straight from memory;
// keeping them out of machine registers leaves those to the hot ones.
uint32_t sLocalCount = 0;        // locals of the current frame
uint32_t *sStackEnd = nullptr;
uint32_t *sArgs = nullptr;
uint32_t sArgCapacity = 0;

uint32_t sArgLimit = 0;          // the stack's word count, at least kMinArguments

}  // namespace

uint32_t *reserveArguments(uint32_t count) {
    if (count <= sArgCapacity) return sArgs;
    if (count > sArgLimit) reportFatalError("Stack overflow");
    uint32_t *grown = static_cast<uint32_t *>(std::realloc(sArgs, size_t(count) * 4));
    if (!grown) reportFatalError("Stack overflow");
    sArgs = gArguments = grown;
    sArgCapacity = count;
    return sArgs;
}

namespace {

// Function type bytes: arguments arrive on the value stack, or in locals.
constexpr uint32_t kStackArgsFunction = 0xC0, kLocalArgsFunction = 0xC1;

struct FunctionHeader {
    uint32_t type;
    uint64_t locals;
    uint32_t codeStart;
};

FunctionHeader readFunctionHeader(uint32_t address) {
    FunctionHeader h{memRead8(address), 0, address + 1};
    for (;;) {
        const uint32_t size = memRead8(h.codeStart), count = memRead8(h.codeStart + 1);
        h.codeStart += 2;
        if (size != 4 && size != 0) reportFatalError("Local variable wasn't 4 bytes wide");
        if (count == 0) break;
        h.locals += count;
    }
    return h;
}

void runLoop(bool publishOnly, uint32_t cacheSize) {
    static const void *const kTargets[kOperationCount] = {
#define OP(name) &&do_##name,
#include "vm/operations.def"
#undef OP
    };
    if (publishOnly) {
        for (uint32_t i = 0; i < kOperationCount; ++i) {
#if VELL_OPWORD_INDEX
            gLabelTable[i] = i;
#else
            gLabelTable[i] = uint32_t(int32_t(static_cast<const char *>(kTargets[i]) -
                                              static_cast<const char *>(kTargets[0])));
#endif
        }
        return;
    }
#if !VELL_OPWORD_INDEX
    const char *const opBase = static_cast<const char *>(kTargets[0]);
#endif

    // Start of the run.
    gStringTable = memRead32(kHeaderStringTable);
    const uint32_t startFunction = memRead32(kHeaderStartFunc);
    const uint32_t stackBytes = memRead32(kHeaderStackSize);
    gIosysMode = gIosysRock = 0;
    gProtectStart = gProtectLength = 0;
    openCodeCache(cacheSize);
    const uint32_t stackWords = stackBytes / 4;
    uint32_t *const base = static_cast<uint32_t *>(std::malloc(stackBytes ? stackBytes : 4));
    if (!base) reportFatalError("Couldn't allocate stack");
    sStackEnd = base + stackWords;
    sArgs = static_cast<uint32_t *>(std::calloc(kMinArguments, 4));
    if (!sArgs) reportFatalError("Couldn't allocate stack");
    sArgCapacity = kMinArguments;
    sArgLimit = stackWords > kMinArguments ? stackWords : kMinArguments;
    uint32_t *const &stackEnd = sStackEnd;
    uint32_t *const &args = sArgs;
    uint32_t &nlocals = sLocalCount;
    gStackBase = base;
    gStackEnd = stackEnd;
    gArguments = args;

    const uint32_t *pc = nullptr;
    uint32_t L1 = startFunction, L2 = 0, L3 = 0, L4 = 0, L5 = 0, L6 = 0, L7 = 0;
    uint32_t *sp = base, *fp = base, *locals = base, *values = base;
    nlocals = 0;
    uint32_t ticks = 0, visitBase = 0;

#if VELL_OPWORD_INDEX
#define DISPATCH_WORD(w) goto *kTargets[(w)]
#else
#define DISPATCH_WORD(w) goto *static_cast<const void *>(opBase + int32_t(w))
#endif
#define NEXT do { const uint32_t w_ = *pc; ++pc; ++ticks; DISPATCH_WORD(w_); } while (0)
#ifdef VELL_FUZZ
    // Fuzzing build: every dispatch counts in gOperationCount (which the fuzz
    // target zeroes), and the run ends at the limit, so a story that only
    // loops still ends its input.
    constexpr uint64_t kFuzzDispatchLimit = 20000;
#undef DISPATCH_WORD
#define DISPATCH_WORD(w) do { if (++gOperationCount > kFuzzDispatchLimit) goto finish; \
        goto *static_cast<const void *>(opBase + int32_t(w)); } while (0)
#endif

#define PUSH(v) do { if (__builtin_expect(sp >= stackEnd, 0)) stackOverflow(); *sp = (v); ++sp; } while (0)
#define POP(r) do { if (__builtin_expect(sp <= values, 0)) stackUnderflow(); (r) = *--sp; } while (0)
#define LOCAL_INDEX(i) do { if (__builtin_expect((i) >= nlocals, 0)) badLocal(); } while (0)
#define PUBLISH() do { gStackPointer = sp; gFramePointer = fp; gLocalsBase = locals; \
                       gValuesBase = values; } while (0)

#define LOAD_const(R) R = *pc++
#define LOAD_stack(R) POP(R)
#define LOAD_local(R) do { const uint32_t i_ = *pc++; LOCAL_INDEX(i_); R = locals[i_]; } while (0)
#define LOAD_addr(R) R = memRead32(*pc++)
#define STORE_stack(R) PUSH(R)
#define STORE_local(R) do { const uint32_t i_ = *pc++; LOCAL_INDEX(i_); locals[i_] = R; } while (0)
#define STORE_addr(R) do { const uint32_t a_ = *pc++; memWrite32(a_, R); } while (0)

// A call stub: destination type, destination, resume PC, frame position.
#define PUSH_STUB(type, dest, resume) do { \
        if (__builtin_expect(stackEnd - sp < 4, 0)) stackOverflow(); \
        sp[0] = (type); sp[1] = (dest); sp[2] = (resume); \
        sp[3] = uint32_t(fp - base) * 4; sp += 4; } while (0)

// Pops L2 arguments from the value stack: the top (first argument) into
// word L2 - 1, down to word 0.
#define ARGS_STACK() do { \
        if (__builtin_expect(L2 > uint32_t(sp - values), 0)) stackUnderflow(); \
        if (__builtin_expect(L2 > sArgCapacity, 0)) reserveArguments(L2); \
        for (uint32_t k_ = L2; k_ > 0; --k_) args[k_ - 1] = *--sp; } while (0)

// What a printing task asks for next: the following operation, the pop of
// a call stub, or a function entry (its resume stub already pushed).
#define OUTPUT_STEP(step) do { \
        if ((step) == OutputAction::next) NEXT; \
        if ((step) == OutputAction::call) { \
            L1 = gOutputFunction; L2 = gOutputArgCount; goto do_enter_function_L1; } \
        goto pop_stub; } while (0)

    goto do_enter_function_L1;

    // ---- Leaving threaded code: continue at the VM address in L7 --------
do_jump_abs_L7: {
    blockRunCounter(gBlockHeader) = ticks;
    gOperationCount += ticks - visitBase;
    if (uint32_t *node = lookupEntryNode(L7)) {
        gBlockHeader = node + entryHeaderOffset(node);
        pc = node + entryCodeOffset(node);
    } else {
        pc = compileBlock(L7);
    }
    visitBase = blockRunCounter(gBlockHeader);
    ticks = visitBase + 1;
    DISPATCH_WORD(*pc++);
}

do_enter_function_L1: {
    const FunctionHeader h = readFunctionHeader(L1);
    if (h.locals + 3 > uint64_t(stackEnd - sp)) stackOverflow();
    const uint32_t n = uint32_t(h.locals);
    fp = sp;
    sp[0] = 12 + 4 * n;
    sp[1] = 12;
    sp[2] = n == 0 ? 0 : 0x04000000u | ((n > 255 ? 255 : n) << 16);
    sp += 3;
    locals = sp;
    nlocals = n;
    if (h.type == kStackArgsFunction) {
        for (uint32_t k = 0; k < n; ++k) *sp++ = 0;
        values = sp;
        if (uint64_t(L2) + 1 > uint64_t(stackEnd - sp)) stackOverflow();
        for (uint32_t k = 0; k < L2; ++k) *sp++ = args[k];
        *sp++ = L2;
    } else if (h.type == kLocalArgsFunction) {
        const uint32_t given = L2 < n ? L2 : n;
        for (uint32_t k = 0; k < given; ++k) locals[k] = args[L2 - 1 - k];
        for (uint32_t k = given; k < n; ++k) locals[k] = 0;
        sp += n;
        values = sp;
    } else {
        reportFatalError("Not a function");
    }
    L7 = h.codeStart;
    goto do_jump_abs_L7;
}

do_debug_step:
    pc += 2;
    NEXT;

    // ---- Calls ------------------------------------------------------------
#define CALL_STUBS(prefix, before) \
do_##prefix##call_stub_discard: before; PUSH_STUB(StubType::discard, 0, pc[0]); pc += 1; \
    goto do_enter_function_L1; \
do_##prefix##call_stub_addr: before; PUSH_STUB(StubType::memory, pc[0], pc[1]); pc += 2; \
    goto do_enter_function_L1; \
do_##prefix##call_stub_local: before; PUSH_STUB(StubType::local, pc[0], pc[1]); pc += 2; \
    goto do_enter_function_L1; \
do_##prefix##call_stub_stack: before; PUSH_STUB(StubType::push, 0, pc[0]); pc += 1; \
    goto do_enter_function_L1;

    CALL_STUBS(args_stack_, ARGS_STACK())
    CALL_STUBS(, (void)0)

do_args_stack:
    ARGS_STACK();
    NEXT;
do_args_0:
    L2 = 0;
    NEXT;
do_args_1:
    args[0] = L2;
    L2 = 1;
    NEXT;
do_args_2:
    args[0] = L3;
    args[1] = L2;
    L2 = 2;
    NEXT;
do_args_3:
    args[0] = L4;
    args[1] = L3;
    args[2] = L2;
    L2 = 3;
    NEXT;

do_tailcall:
    sp = fp;
    goto do_enter_function_L1;

    // ---- Returning: pop a call stub with the value in L1 -------------------
do_return:
    sp = fp;
    goto pop_stub;

pop_stub: {
    if (sp - base < 4) {
        if (sp == base) goto finish;
        stackUnderflow();
    }
    sp -= 4;
    const uint32_t type = sp[0], dest = sp[1], resume = sp[2], frame = sp[3] / 4;
    if (type <= StubType::push || type == StubType::compressedString || type == StubType::number ||
        type == StubType::cString) {
        // The frame must lie wholly below the stub: its two header words,
        // its locals after them, its end at or below the stub.
        const uint64_t depth = uint64_t(sp - base);
        if (uint64_t(frame) + 2 > depth) badStub();
        const uint32_t frameWords = base[frame] / 4, localsWords = base[frame + 1] / 4;
        if (localsWords < 2 || localsWords > frameWords || uint64_t(frame) + frameWords > depth)
            badStub();
        fp = base + frame;
        locals = fp + localsWords;
        values = fp + frameWords;
        nlocals = frameWords - localsWords;
    }
    switch (type) {
    case StubType::discard:
        break;
    case StubType::memory:
        memWrite32(dest, L1);
        break;
    case StubType::local:
        if (dest / 4 >= nlocals) badStub();
        locals[dest / 4] = L1;
        break;
    case StubType::push:
        PUSH(L1);
        break;
    case StubType::code:
        // The frame stays: it must still be the one below the stub.
        if (values > sp) badStub();
        break;
    case StubType::compressedString: case StubType::number: case StubType::cString: {
        PUBLISH();
        const OutputStep step = resumeStringOutput(type, dest, resume);
        sp = gStackPointer;
        OUTPUT_STEP(step);
    }
    default:
        badStub();
    }
    L7 = resume;
    goto do_jump_abs_L7;
}

    // ---- Catch and throw ---------------------------------------------------
#define CATCH_TOKEN() (uint32_t(sp - base) * 4 + 16)
do_catch_stub_discard:
    if (stackEnd - sp < 4) stackOverflow();
    PUSH_STUB(StubType::discard, 0, pc[0]);
    pc += 1;
    NEXT;
do_catch_stub_addr:
    if (stackEnd - sp < 4) stackOverflow();
    memWrite32(pc[0], CATCH_TOKEN());
    PUSH_STUB(StubType::memory, pc[0], pc[1]);
    pc += 2;
    NEXT;
do_catch_stub_local: {
    if (stackEnd - sp < 4) stackOverflow();
    const uint32_t i = pc[0] / 4;
    LOCAL_INDEX(i);
    locals[i] = CATCH_TOKEN();
    PUSH_STUB(StubType::local, pc[0], pc[1]);
    pc += 2;
    NEXT;
}
do_catch_stub_stack:
    if (stackEnd - sp < 5) stackOverflow();
    PUSH_STUB(StubType::push, 0, pc[0]);
    *sp = uint32_t(sp - base) * 4;
    ++sp;
    pc += 1;
    NEXT;

do_throw:
    if (int32_t(L2) < 16 || L2 > uint32_t(sp - base) * 4)
        reportFatalError("Invalid catch token in throw");
    sp = base + L2 / 4;
    goto pop_stub;

    // ---- Save and undo -----------------------------------------------------
#define RESULT_STUBS(family, action) \
do_##family##_stub_discard: PUSH_STUB(StubType::discard, 0, pc[0]); pc += 1; goto family##_action; \
do_##family##_stub_addr: PUSH_STUB(StubType::memory, pc[0], pc[1]); pc += 2; goto family##_action; \
do_##family##_stub_local: PUSH_STUB(StubType::local, pc[0], pc[1]); pc += 2; goto family##_action; \
do_##family##_stub_stack: PUSH_STUB(StubType::push, 0, pc[0]); pc += 1; goto family##_action; \
family##_action: action; goto pop_stub;

    RESULT_STUBS(save, {
        PUBLISH();
        L1 = gIosysMode == 2 ? saveGameState(base, sp, L1) : 1;
    })
    RESULT_STUBS(undo, {
        PUBLISH();
        L1 = pushUndoState(base, sp);
    })

do_restore:
    if (gIosysMode == 2) {
        PUBLISH();
        if (restoreGameState(base, L1, gProtectStart, gProtectLength) == 0) {
            sp = gStackPointer;
            L1 = 0xFFFFFFFFu;
            goto pop_stub;
        }
    }
    L1 = 1;
    NEXT;

do_restoreundo:
    PUBLISH();
    if (uint32_t *top; popUndoState(base, gProtectStart, gProtectLength, &top) == 0) {
        sp = gStackPointer = top;
        L1 = 0xFFFFFFFFu;
        goto pop_stub;
    }
    L1 = 1;
    NEXT;

    // ---- Loads and stores --------------------------------------------------
#define LOADS(mode) \
do_L1_##mode: LOAD_##mode(L1); NEXT; \
do_L2_##mode: LOAD_##mode(L2); NEXT; \
do_L3_##mode: LOAD_##mode(L3); NEXT; \
do_L4_##mode: LOAD_##mode(L4); NEXT; \
do_L5_##mode: LOAD_##mode(L5); NEXT; \
do_L6_##mode: LOAD_##mode(L6); NEXT; \
do_L7_##mode: LOAD_##mode(L7); NEXT; \
do_L1_const_L2_##mode: LOAD_const(L1); LOAD_##mode(L2); NEXT; \
do_L1_stack_L2_##mode: LOAD_stack(L1); LOAD_##mode(L2); NEXT; \
do_L1_local_L2_##mode: LOAD_local(L1); LOAD_##mode(L2); NEXT; \
do_L1_addr_L2_##mode: LOAD_addr(L1); LOAD_##mode(L2); NEXT;

    LOADS(const)
    LOADS(stack)
    LOADS(local)
    LOADS(addr)

do_S1_stack: STORE_stack(L1); NEXT;
do_S2_stack: STORE_stack(L2); NEXT;
do_S1_local: STORE_local(L1); NEXT;
do_S2_local: STORE_local(L2); NEXT;
do_S1_addr: STORE_addr(L1); NEXT;
do_S2_addr: STORE_addr(L2); NEXT;
do_L1_addr16: L1 = memRead16(*pc++); NEXT;
do_L1_addr8: L1 = memRead8(*pc++); NEXT;
do_S1_addr16: { const uint32_t a = *pc++; memWrite16(a, L1); NEXT; }
do_S1_addr8: { const uint32_t a = *pc++; memWrite8(a, L1); NEXT; }
do_nop: NEXT;

    // ---- Value operations: result in L1, then the fused store if any ------
#define VALUE_OP(name, expr) \
do_##name##_discard: L1 = (expr); NEXT; \
do_##name##_S1_stack: L1 = (expr); STORE_stack(L1); NEXT; \
do_##name##_S1_local: L1 = (expr); STORE_local(L1); NEXT; \
do_##name##_S1_addr: L1 = (expr); STORE_addr(L1); NEXT;

    VALUE_OP(add, L1 + L2)
    VALUE_OP(sub, L1 - L2)
    VALUE_OP(mul, L1 * L2)
    VALUE_OP(div, divide(L1, L2))
    VALUE_OP(mod, modulo(L1, L2))
    VALUE_OP(neg, 0u - L1)
    VALUE_OP(bitand, L1 & L2)
    VALUE_OP(bitor, L1 | L2)
    VALUE_OP(bitxor, L1 ^ L2)
    VALUE_OP(bitnot, ~L1)
    VALUE_OP(shiftl, shiftLeft(L1, L2))
    VALUE_OP(sshiftr, shiftRightSigned(L1, L2))
    VALUE_OP(ushiftr, shiftRightUnsigned(L1, L2))
    VALUE_OP(copys, L1 & 0xFFFF)
    VALUE_OP(copyb, L1 & 0xFF)
    VALUE_OP(sexs, signExtend16(L1))
    VALUE_OP(sexb, signExtend8(L1))
    VALUE_OP(aload, memRead32(L1 + 4 * L2))
    VALUE_OP(aloads, memRead16(L1 + 2 * L2))
    VALUE_OP(aloadb, memRead8(L1 + L2))
    VALUE_OP(aloadbit, loadBit(L1, L2))

    // ---- Returns and array stores with a fused load ------------------------
#define RETURN_ASTORE_RUN(mode) \
do_return_L1_##mode: LOAD_##mode(L1); sp = fp; goto pop_stub; \
do_astore_L3_##mode: LOAD_##mode(L3); memWrite32(L1 + 4 * L2, L3); NEXT; \
do_astores_L3_##mode: LOAD_##mode(L3); memWrite16(L1 + 2 * L2, L3); NEXT; \
do_astoreb_L3_##mode: LOAD_##mode(L3); memWrite8(L1 + L2, L3); NEXT; \
do_astorebit_L3_##mode: LOAD_##mode(L3); storeBit(L1, L2, L3); NEXT;

    RETURN_ASTORE_RUN(const)
    RETURN_ASTORE_RUN(stack)
    RETURN_ASTORE_RUN(addr)
    RETURN_ASTORE_RUN(local)

do_astore: memWrite32(L1 + 4 * L2, L3); NEXT;
do_astores: memWrite16(L1 + 2 * L2, L3); NEXT;
do_astoreb: memWrite8(L1 + L2, L3); NEXT;
do_astorebit: storeBit(L1, L2, L3); NEXT;

    // ---- Branches ----------------------------------------------------------
#define BRANCHES(name, cond, offset) \
do_##name##_var: \
    if (cond) { \
        const uint32_t o_ = (offset); \
        if (o_ <= 1) { L1 = o_; sp = fp; goto pop_stub; } \
        L7 = *pc + o_ - 2; \
        goto do_jump_abs_L7; \
    } \
    ++pc; NEXT; \
do_##name##_const: \
    if (cond) { L7 = *pc; goto do_jump_abs_L7; } \
    ++pc; NEXT; \
do_##name##_by: \
    if (cond) { pc += 1 + std::ptrdiff_t(int32_t(*pc)); NEXT; } \
    ++pc; NEXT; \
do_##name##_return0: \
    if (cond) { L1 = 0; sp = fp; goto pop_stub; } \
    NEXT; \
do_##name##_return1: \
    if (cond) { L1 = 1; sp = fp; goto pop_stub; } \
    NEXT;

    BRANCHES(jump, true, L1)
    BRANCHES(jz, L1 == 0, L2)
    BRANCHES(jnz, L1 != 0, L2)
    BRANCHES(jeq, L1 == L2, L3)
    BRANCHES(jne, L1 != L2, L3)
    BRANCHES(jlt, int32_t(L1) < int32_t(L2), L3)
    BRANCHES(jge, int32_t(L1) >= int32_t(L2), L3)
    BRANCHES(jgt, int32_t(L1) > int32_t(L2), L3)
    BRANCHES(jle, int32_t(L1) <= int32_t(L2), L3)
    BRANCHES(jltu, L1 < L2, L3)
    BRANCHES(jgeu, L1 >= L2, L3)
    BRANCHES(jgtu, L1 > L2, L3)
    BRANCHES(jleu, L1 <= L2, L3)

    // ---- Stack operations on the current value stack -----------------------
do_stkcount:
    L1 = uint32_t(sp - values);
    NEXT;
do_stkpeek:
    if (int32_t(L1) < 0 || L1 >= uint32_t(sp - values))
        reportFatalError("Out of bounds in stkpeek");
    L1 = sp[-1 - std::ptrdiff_t(L1)];
    NEXT;
do_stkswap: {
    if (sp - values < 2) stackUnderflow();
    const uint32_t t = sp[-1];
    sp[-1] = sp[-2];
    sp[-2] = t;
    NEXT;
}
do_stkroll: {
    const uint32_t count = uint32_t(sp - values);
    if (int32_t(L1) < 0)
        reportFatalError("Negative number of elements to rotate in stkroll");
    if (L1 > count) reportFatalError("Tried to rotate too many elements in stkroll");
    if (L1 == 0) NEXT;
    const uint32_t n = L1;
    const uint32_t amount = int32_t(L2) >= 0 ? L2 % n : (n - (0u - L2) % n) % n;
    if (amount == 0) NEXT;
    uint32_t *first = sp - n;
    reverseWords(first, sp - amount);
    reverseWords(sp - amount, sp);
    reverseWords(first, sp);
    NEXT;
}
do_stkcopy: {
    const int32_t n = int32_t(L1);
    if (n > sp - values) stackUnderflow();
    if (n <= 0) NEXT;
    if (n > stackEnd - sp) stackOverflow();
    std::memmove(sp, sp - n, size_t(n) * 4);
    sp += n;
    NEXT;
}

    // ---- Output --------------------------------------------------------------
do_streamchar: {
    PUBLISH();
    const OutputStep step = streamCharacter(L1, *pc++);
    sp = gStackPointer;
    OUTPUT_STEP(step);
}
do_streamnum: {
    PUBLISH();
    const OutputStep step = streamNumber(L1, *pc++);
    sp = gStackPointer;
    OUTPUT_STEP(step);
}
do_streamstr: {
    PUBLISH();
    const OutputStep step = streamString(L1, *pc++);
    sp = gStackPointer;
    OUTPUT_STEP(step);
}
do_getstringtbl: L1 = gStringTable; NEXT;
do_setstringtbl: gStringTable = L1; NEXT;
do_getiosys: L1 = gIosysMode; L2 = gIosysRock; NEXT;
do_setiosys: gIosysMode = L1; gIosysRock = L2; NEXT;

    // ---- Other operations ------------------------------------------------------
do_gestalt: L1 = answerGestalt(L1, L2); NEXT;
do_debugtrap: NEXT;
do_getmemsize: L1 = gEndMem; NEXT;
do_setmemsize: L1 = uint32_t(changeMemorySize(L1)); NEXT;
do_jumpabs: L7 = L1; goto do_jump_abs_L7;
do_random: L1 = randomValue(L1); NEXT;
do_setrandom: std::srand(L1); NEXT;
do_verify: L1 = uint32_t(checkGameChecksum()); NEXT;
do_protect: gProtectStart = L1; gProtectLength = L2; NEXT;
do_restart:
    reloadGameMemory(gProtectStart, gProtectLength);
    clearUndoStore();
    sp = fp = locals = values = base;
    nlocals = 0;
    L1 = startFunction;
    L2 = 0;
    goto do_enter_function_L1;
do_glk: {
    if (L2 > kGlkMaxArguments) reportFatalError("Wrong number of arguments to Glk function.");
    if (L2 > uint32_t(sp - values)) stackUnderflow();
    reserveArguments(L2);
    for (uint32_t k = 0; k < L2; ++k) args[k] = *--sp;
    PUBLISH();
    L1 = callGlkFunction(L1, L2, args);
    sp = gStackPointer;
    NEXT;
}
do_linearsearch: L1 = searchLinear(L1, L2, L3, L4, L5, L6, L7); NEXT;
do_binarysearch: L1 = searchBinary(L1, L2, L3, L4, L5, L6, L7); NEXT;
do_linkedsearch: L1 = searchLinked(L1, L2, L3, L4, L5, L6); NEXT;
do_vell_setcacheram: gCacheRAM = L1 != 0; NEXT;
do_vell_prunecache: pruneCodeRange(L1, L2); NEXT;
do_error_bad_opcode: reportFatalError("Illegal instruction");

do_quit:
finish:
    blockRunCounter(gBlockHeader) = ticks;
    gOperationCount += ticks - visitBase;
    PUBLISH();
    std::free(sArgs);
    std::free(base);
    sArgs = gArguments = nullptr;
    sArgCapacity = sArgLimit = 0;
    gStackBase = gStackEnd = gStackPointer = nullptr;
    gFramePointer = gLocalsBase = gValuesBase = nullptr;
    closeCodeCache();
}

}  // namespace

void publishOperationTable() { runLoop(true, 0); }

void executeProgram(uint32_t cacheSize) {
    publishOperationTable();
    runLoop(false, cacheSize);
}
