// The threaded-code interpreter loop.  Every operation ends by fetching the
// next operation word and jumping straight to its code: one indirect jump per
// operation, no central loop.  All operations live in runLoop and share its
// registers.
//
// An operation word is the operation's index, and the jump goes through one
// of two tables of labels.  The checked table's operations check every local
// index against the frame.  The other differs in the operations that load or
// store locals, which do not: a block runs with it when its frame holds every
// local the block names (blockLocalsUsed), which is settled when control
// enters the block, the only place where the frame can change.
#include "vm/interpreter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "vm/compiler.h"
#include "vm/fatal.h"
#include "vm/function_records.h"
#include "vm/memory.h"
#include "vm/operations.h"
#include "vm/services.h"
#include "vm/stack.h"
#include "vm/stack_chain.h"

constexpr uint32_t kMinArguments = 64;
constexpr uint32_t kFrameHeaderBytes = kFrameHeaderWords * 4;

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

// The operations' reads and writes, under the rules of memRead and memWrite
// but with RAM, where a story's variables and arrays live, tried first and
// reached from one base: the native address of VM address a is
// gVM.registers.ramBase + a.  RAM never moves while a story runs.
inline uint8_t *ramPlace(uint32_t a) {
    return reinterpret_cast<uint8_t *>(gVM.registers.ramBase + a);
}
inline bool inRam(uint32_t a, uint32_t n) {
    return a >= gVM.memory.ramStart && a <= gVM.memory.endMem - n;
}

inline uint32_t load32(uint32_t a) { return inRam(a, 4) ? readBE32(ramPlace(a)) : memRead32(a); }
inline uint32_t load16(uint32_t a) { return inRam(a, 2) ? readBE16(ramPlace(a)) : memRead16(a); }
inline uint32_t load8(uint32_t a) { return inRam(a, 1) ? *ramPlace(a) : memRead8(a); }
inline void store32(uint32_t a, uint32_t v) {
    if (!inRam(a, 4)) reportBadWrite(a);
    writeBE32(ramPlace(a), v);
}
inline void store16(uint32_t a, uint32_t v) {
    if (!inRam(a, 2)) reportBadWrite(a);
    writeBE16(ramPlace(a), v);
}
inline void store8(uint32_t a, uint32_t v) {
    if (!inRam(a, 1)) reportBadWrite(a);
    *ramPlace(a) = uint8_t(v);
}

// Byte address of bit `bit` counted from `base`; negative bits reach back.
uint32_t bitByte(uint32_t base, uint32_t bit) { return base + uint32_t(int32_t(bit) >> 3); }
uint32_t loadBit(uint32_t base, uint32_t bit) {
    return (load8(bitByte(base, bit)) >> (bit & 7)) & 1;
}
void storeBit(uint32_t base, uint32_t bit, uint32_t value) {
    const uint32_t a = bitByte(base, bit);
    uint32_t byte = load8(a);
    if (value) byte |= 1u << (bit & 7);
    else byte &= ~(1u << (bit & 7));
    store8(a, byte);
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

// Whether pops must check the stubs and frames they bring back
// (gVM.registers.chainChecked): false while the chain from the current frame
// down is sound (vm/stack_chain.h).  While it is true, soundFrame is a frame
// at or below the current one whose chain is sound; getting back to it makes
// pops unchecked again.
//
// After a checked pop brought back the frame at word index `frame`.
void settleChain(const uint32_t *base, uint32_t frame) {
    LoopRegisters &r = gVM.registers;
    if (frame < r.soundFrame) r.soundFrame = soundFrameAtOrBelow(base, r.soundFrame, frame);
    if (frame == r.soundFrame) r.chainChecked = false;
}

// The frame a stub at `stub` brings back, which must lie wholly below the
// stub: its two header words, its locals after them, its end at or below it.
[[gnu::noinline]] uint32_t *checkedStubFrame(uint32_t *base, const uint32_t *stub) {
    const uint32_t frame = stub[3] / 4;
    if (!frameFitsBelow(base, frame, uint32_t(stub - base))) badStub();
    if (gVM.registers.chainChecked) settleChain(base, frame);
    return base + frame;
}

// A stack brought back whole by restore or restoreundo, with the stub to
// pop on top.  An undo may bring back a frame that a throw forged; then pops
// stay checked until the base frame, which only function entry writes (a
// restore checks it like every other frame), and nothing lies below.
void takeRestoredStack(const uint32_t *base, const uint32_t *top) {
    gVM.registers.chainChecked = !chainIsSound(base, uint32_t(top - base));
    gVM.registers.soundFrame = 0;
}

}  // namespace

uint32_t *reserveArguments(uint32_t count) {
    LoopRegisters &r = gVM.registers;
    if (count <= r.argumentCapacity) return r.arguments;
    if (count > r.argumentLimit) reportFatalError("Stack overflow");
    uint32_t *grown = static_cast<uint32_t *>(std::realloc(r.arguments, size_t(count) * 4));
    if (!grown) reportFatalError("Stack overflow");
    r.arguments = grown;
    r.argumentCapacity = count;
    return grown;
}

namespace {

// Every operation of both tables leads to the stop, once they are published.
void pointTablesAtStop() {
    OperationTables &t = gVM.operations;
    const void *const stop = t.stopTarget;
    if (!stop) return;
    for (uint32_t i = 0; i < kOperationCount; ++i) t.checkedTargets[i] = t.uncheckedTargets[i] = stop;
}

// The value operations and what each computes from L1 and L2.
#define VALUE_OPERATIONS(X) \
    X(add, L1 + L2) \
    X(sub, L1 - L2) \
    X(mul, L1 * L2) \
    X(div, divide(L1, L2)) \
    X(mod, modulo(L1, L2)) \
    X(neg, 0u - L1) \
    X(bitand, L1 & L2) \
    X(bitor, L1 | L2) \
    X(bitxor, L1 ^ L2) \
    X(bitnot, ~L1) \
    X(shiftl, shiftLeft(L1, L2)) \
    X(sshiftr, shiftRightSigned(L1, L2)) \
    X(ushiftr, shiftRightUnsigned(L1, L2)) \
    X(copys, L1 & 0xFFFF) \
    X(copyb, L1 & 0xFF) \
    X(sexs, signExtend16(L1)) \
    X(sexb, signExtend8(L1)) \
    X(aload, load32(L1 + 4 * L2)) \
    X(aloads, load16(L1 + 2 * L2)) \
    X(aloadb, load8(L1 + L2)) \
    X(aloadbit, loadBit(L1, L2))

// The loads and stores of locals, fused or not, except the value operations'
// stores; the compiler counts each local they name (noteLocalIndex).
#define LOCAL_OPERATIONS(X) \
    X(L1_local) X(L2_local) X(L3_local) X(L4_local) X(L5_local) X(L6_local) X(L7_local) \
    X(L1_const_L2_local) X(L1_stack_L2_local) X(L1_local_L2_local) X(L1_addr_L2_local) \
    X(L1_local_L2_const) X(L1_local_L2_stack) X(L1_local_L2_addr) \
    X(S1_local) X(S2_local) \
    X(return_L1_local) X(astore_L3_local) X(astores_L3_local) X(astoreb_L3_local) \
    X(astorebit_L3_local)

void runLoop(bool publishOnly, uint32_t cacheSize) {
    static const void *const kChecked[kOperationCount] = {
#define OP(name) &&do_##name,
#include "vm/operations.def"
#undef OP
    };
    // The operations that name locals, without the check.
    static const struct {
        uint32_t operation;
        const void *target;
    } kUncheckedLocals[] = {
#define UNCHECKED(name) {OP_##name, &&unchecked_##name},
#define VALUE_UNCHECKED(name, expr) UNCHECKED(name##_S1_local)
        LOCAL_OPERATIONS(UNCHECKED)
        VALUE_OPERATIONS(VALUE_UNCHECKED)
#undef VALUE_UNCHECKED
#undef UNCHECKED
    };
    const void **const checked = gVM.operations.checkedTargets;
    const void **const unchecked = gVM.operations.uncheckedTargets;
    if (publishOnly) {
        for (uint32_t i = 0; i < kOperationCount; ++i) {
            gVM.operations.labelTable[i] = i;
            checked[i] = unchecked[i] = kChecked[i];
        }
        for (const auto &u : kUncheckedLocals) unchecked[u.operation] = u.target;
        gVM.operations.stopTarget = &&stop_requested;
        // A request made while the tables were filled may have been
        // overwritten.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (gVM.stop.requested) pointTablesAtStop();
        return;
    }
    const void *const *targets = checked;

    // Start of the run.
    LoopRegisters &regs = gVM.registers;
    regs.stringTable = memRead32(kHeaderStringTable);
    const uint32_t startFunction = memRead32(kHeaderStartFunc);
    const uint32_t stackBytes = memRead32(kHeaderStackSize);
    regs.iosysMode = regs.iosysRock = 0;
    regs.protectStart = regs.protectLength = 0;
    openCodeCache(cacheSize);
    clearFunctionRecords();
    regs.ramBase = reinterpret_cast<uintptr_t>(ramAt(gVM.memory.ramStart)) - gVM.memory.ramStart;
    const uint32_t stackWords = stackBytes / 4;
    uint32_t *const base = static_cast<uint32_t *>(std::malloc(stackBytes ? stackBytes : 4));
    if (!base) reportFatalError("Couldn't allocate stack");
    regs.arguments = static_cast<uint32_t *>(std::calloc(kMinArguments, 4));
    if (!regs.arguments) reportFatalError("Couldn't allocate stack");
    regs.argumentCapacity = kMinArguments;
    regs.argumentLimit = stackWords > kMinArguments ? stackWords : kMinArguments;
    gVM.stack = {base, base + stackWords, nullptr, nullptr, nullptr, nullptr};
    uint32_t *const &stackEnd = gVM.stack.end;
    uint32_t *const &args = regs.arguments;
    uint32_t &nlocals = regs.localCount;

    const uint32_t *pc = nullptr;
    uint32_t L1 = startFunction, L2 = 0, L3 = 0, L4 = 0, L5 = 0, L6 = 0, L7 = 0;
    uint32_t *sp = base, *fp = base, *locals = base, *values = base;
    nlocals = 0;
    regs.chainChecked = false;
    // Operations dispatched in this run.  While a block runs, its run
    // counter holds its count less `dispatched` at entry, so that adding
    // `dispatched` when it is left makes it count the operations of the visit.
    uint64_t dispatched = 0;
    const EntrySlot *entry;  // the block being entered

#ifdef VELL_FUZZ
    // Fuzzing build: every dispatch counts in regs.operationCount (which the
    // fuzz target zeroes), and the run ends at the limit, so a story that
    // only loops still ends its input.
    constexpr uint64_t kFuzzDispatchLimit = 20000;
#define DISPATCH_WORD(w) do { if (++regs.operationCount > kFuzzDispatchLimit) goto finish; \
        goto *targets[(w)]; } while (0)
#else
#define DISPATCH_WORD(w) goto *targets[(w)]
#endif
#define NEXT do { const uint32_t w_ = *pc; ++pc; ++dispatched; DISPATCH_WORD(w_); } while (0)

#define PUSH(v) do { if (__builtin_expect(sp >= stackEnd, 0)) stackOverflow(); *sp = (v); ++sp; } while (0)
#define POP(r) do { if (__builtin_expect(sp <= values, 0)) stackUnderflow(); (r) = *--sp; } while (0)
#define LOCAL_INDEX(i) do { if (__builtin_expect((i) >= nlocals, 0)) badLocal(); } while (0)
// The stack registers that move, into gVM.stack (base and end were set at
// the start of the run).
#define PUBLISH() do { gVM.stack.pointer = sp; gVM.stack.frame = fp; gVM.stack.locals = locals; \
                       gVM.stack.values = values; } while (0)

#define LOAD_const(R) R = *pc++
#define LOAD_stack(R) POP(R)
#define LOAD_local(R) do { const uint32_t i_ = *pc++; LOCAL_INDEX(i_); R = locals[i_]; } while (0)
#define LOAD_unchecked_local(R) R = locals[*pc++]
#define LOAD_addr(R) R = load32(*pc++)
#define STORE_stack(R) PUSH(R)
#define STORE_local(R) do { const uint32_t i_ = *pc++; LOCAL_INDEX(i_); locals[i_] = R; } while (0)
#define STORE_unchecked_local(R) locals[*pc++] = R
#define STORE_addr(R) do { const uint32_t a_ = *pc++; store32(a_, R); } while (0)

// A call stub: destination type, destination, resume PC, frame position.
#define PUSH_STUB(type, dest, resume) do { \
        if (__builtin_expect(stackEnd - sp < 4, 0)) stackOverflow(); \
        sp[0] = (type); sp[1] = (dest); sp[2] = (resume); \
        sp[3] = uint32_t(fp - base) * 4; sp += 4; } while (0)

// Pops L2 arguments from the value stack: the top (first argument) into
// word L2 - 1, down to word 0.
#define ARGS_STACK() do { \
        if (__builtin_expect(L2 > uint32_t(sp - values), 0)) stackUnderflow(); \
        if (__builtin_expect(L2 > regs.argumentCapacity, 0)) reserveArguments(L2); \
        sp -= L2; \
        for (uint32_t k_ = 0; k_ < L2; ++k_) args[k_] = sp[k_]; } while (0)

// What a printing task asks for next: the following operation, the pop of
// a call stub, or a function entry (its resume stub already pushed).
#define OUTPUT_STEP(step) do { \
        if ((step) == OutputAction::next) NEXT; \
        if ((step) == OutputAction::call) { \
            L1 = gVM.output.function; L2 = gVM.output.argCount; goto do_enter_function_L1; } \
        goto pop_unsure_stub; } while (0)

    goto do_enter_function_L1;

    // ---- Leaving threaded code: continue at the VM address in L7 --------
do_jump_abs_L7:
    blockRunCounter(gVM.cache.blockHeader) += uint32_t(dispatched);
    entry = findEntryPoint(L7);
    if (!entry) entry = compileEntryPoint(L7);
enter_block:
    gVM.cache.blockHeader = entry->entry.header;
    pc = entry->entry.code;
    // A branch, not a conditional move: the choice is nearly always the same,
    // and a conditional move would put the loads it depends on in the way
    // of the next jump.  (The empty asm keeps the compiler from making one.)
    if (entry->localsUsed <= nlocals) {
        targets = unchecked;
        asm("" : "+r"(targets));
    } else {
        targets = checked;
        asm("" : "+r"(targets));
    }
    blockRunCounter(gVM.cache.blockHeader) -= uint32_t(dispatched);
    ++dispatched;
    DISPATCH_WORD(*pc++);

do_enter_function_L1: {
    FunctionRecord &h = functionAt(L1);
    if ((h.locals + 3) * 4 > uint64_t(reinterpret_cast<const char *>(stackEnd) -
                                      reinterpret_cast<const char *>(sp)))
        stackOverflow();
    const uint32_t n = uint32_t(h.locals);
    fp = sp;
    sp[0] = kFrameHeaderBytes + 4 * n;
    sp[1] = kFrameHeaderBytes;  // the locals follow the three header words
    sp[2] = h.formatWord;
    sp += 3;
    locals = sp;
    nlocals = n;
    if (h.type == kLocalArgsFunction) {
        // The first argument (the array's last word, end[-1]) into local 0.
        const uint32_t given = L2 < n ? L2 : n;
        const uint32_t *end = args + L2;
        switch (given) {
        case 3: locals[2] = end[-3]; [[fallthrough]];
        case 2: locals[1] = end[-2]; [[fallthrough]];
        case 1: locals[0] = end[-1]; [[fallthrough]];
        case 0: break;
        default:
            for (uint32_t k = 0; k < given; ++k) locals[k] = end[-1 - std::ptrdiff_t(k)];
        }
        for (uint32_t k = given; k < n; ++k) locals[k] = 0;
        sp += n;
        values = sp;
    } else if (h.type == kStackArgsFunction) {
        for (uint32_t k = 0; k < n; ++k) locals[k] = 0;
        sp += n;
        values = sp;
        if (uint64_t(L2) + 1 > uint64_t(stackEnd - sp)) stackOverflow();
        for (uint32_t k = 0; k < L2; ++k) *sp++ = args[k];
        *sp++ = L2;
    } else {
        reportFatalError("Not a function");
    }
    // A kept function keeps where its code start led, too.
    blockRunCounter(gVM.cache.blockHeader) += uint32_t(dispatched);
    if (h.entry.epoch == gVM.cache.epoch) {
        entry = &h.entry;
        goto enter_block;
    }
    entry = findEntryPoint(h.codeStart);
    if (!entry) entry = compileEntryPoint(h.codeStart);
    h.entry = *entry;
    goto enter_block;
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
    const uint32_t type = sp[0], dest = sp[1];
    L7 = sp[2];
    // Brings back the stub's frame.  A stub of a sound chain names the
    // caller's frame, laid out as function entry lays it out, wholly below
    // the stub; any other is checked first.
#define RESTORE_FRAME() do { \
        if (__builtin_expect(!regs.chainChecked, 1)) { \
            fp = base + sp[3] / 4; \
            const uint32_t frameWords_ = fp[0] / 4; \
            locals = fp + kFrameHeaderWords; \
            values = fp + frameWords_; \
            nlocals = frameWords_ - kFrameHeaderWords; \
        } else { \
            fp = checkedStubFrame(base, sp); \
            locals = fp + fp[1] / 4; \
            values = fp + fp[0] / 4; \
            nlocals = fp[0] / 4 - fp[1] / 4; \
        } } while (0)
    switch (type) {
    case StubType::discard:
        RESTORE_FRAME();
        goto do_jump_abs_L7;
    case StubType::memory:
        RESTORE_FRAME();
        store32(dest, L1);
        goto do_jump_abs_L7;
    case StubType::local:
        RESTORE_FRAME();
        if (dest / 4 >= nlocals) badStub();
        locals[dest / 4] = L1;
        goto do_jump_abs_L7;
    case StubType::push:
        RESTORE_FRAME();
        *sp++ = L1;  // where the stub's first word was: no overflow
        goto do_jump_abs_L7;
    case StubType::code:
        // The frame stays: it must still be the one below the stub.
        if (values > sp) badStub();
        if (regs.chainChecked) settleChain(base, uint32_t(fp - base));
        goto do_jump_abs_L7;
    case StubType::compressedString: case StubType::number: case StubType::cString: {
        RESTORE_FRAME();
        PUBLISH();
        const OutputStep step = resumeStringOutput(type, dest, L7);
        sp = gVM.stack.pointer;
        targets = checked;  // the frame changed outside a block's entry
        OUTPUT_STEP(step);
    }
    default:
        badStub();
    }
}

    // A stub that may not belong to the chain: the one a throw lands on, or
    // one a printing task asks to pop.  The current frame's chain is sound
    // when pops are unchecked, so it is the one to get back to.
pop_unsure_stub:
    if (!regs.chainChecked) {
        regs.chainChecked = true;
        regs.soundFrame = uint32_t(fp - base);
    }
    goto pop_stub;

    // ---- Catch and throw ---------------------------------------------------
// The token: the stack offset just above the stub about to be pushed.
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
    goto pop_unsure_stub;

    // ---- Save and undo -----------------------------------------------------
#define RESULT_STUBS(family, action) \
do_##family##_stub_discard: PUSH_STUB(StubType::discard, 0, pc[0]); pc += 1; goto family##_action; \
do_##family##_stub_addr: PUSH_STUB(StubType::memory, pc[0], pc[1]); pc += 2; goto family##_action; \
do_##family##_stub_local: PUSH_STUB(StubType::local, pc[0], pc[1]); pc += 2; goto family##_action; \
do_##family##_stub_stack: PUSH_STUB(StubType::push, 0, pc[0]); pc += 1; goto family##_action; \
family##_action: action; goto pop_stub;

    RESULT_STUBS(save, {
        PUBLISH();
        L1 = regs.iosysMode == kIosysGlk ? saveGameState(base, sp, L1) : 1;
    })
    RESULT_STUBS(undo, {
        PUBLISH();
        L1 = pushUndoState(base, sp);
    })

do_restore:
    if (regs.iosysMode == kIosysGlk) {
        PUBLISH();
        if (restoreGameState(base, L1, regs.protectStart, regs.protectLength) == 0) {
            sp = gVM.stack.pointer;
            takeRestoredStack(base, sp);
            L1 = 0xFFFFFFFFu;
            goto pop_stub;
        }
    }
    L1 = 1;
    NEXT;

do_restoreundo:
    PUBLISH();
    if (uint32_t *top; popUndoState(base, regs.protectStart, regs.protectLength, &top) == 0) {
        sp = gVM.stack.pointer = top;
        takeRestoredStack(base, sp);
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
do_L1_addr_L2_##mode: LOAD_addr(L1); LOAD_##mode(L2); NEXT;

    LOADS(const)
    LOADS(stack)
    LOADS(addr)

    // Everything that names a local, checked (do_) and unchecked.
#define LOCAL_LOADS_AND_STORES(prefix, local) \
prefix##L1_local: LOAD_##local(L1); NEXT; \
prefix##L2_local: LOAD_##local(L2); NEXT; \
prefix##L3_local: LOAD_##local(L3); NEXT; \
prefix##L4_local: LOAD_##local(L4); NEXT; \
prefix##L5_local: LOAD_##local(L5); NEXT; \
prefix##L6_local: LOAD_##local(L6); NEXT; \
prefix##L7_local: LOAD_##local(L7); NEXT; \
prefix##L1_const_L2_local: LOAD_const(L1); LOAD_##local(L2); NEXT; \
prefix##L1_stack_L2_local: LOAD_stack(L1); LOAD_##local(L2); NEXT; \
prefix##L1_local_L2_local: LOAD_##local(L1); LOAD_##local(L2); NEXT; \
prefix##L1_addr_L2_local: LOAD_addr(L1); LOAD_##local(L2); NEXT; \
prefix##L1_local_L2_const: LOAD_##local(L1); LOAD_const(L2); NEXT; \
prefix##L1_local_L2_stack: LOAD_##local(L1); LOAD_stack(L2); NEXT; \
prefix##L1_local_L2_addr: LOAD_##local(L1); LOAD_addr(L2); NEXT; \
prefix##S1_local: STORE_##local(L1); NEXT; \
prefix##S2_local: STORE_##local(L2); NEXT; \
prefix##return_L1_local: LOAD_##local(L1); sp = fp; goto pop_stub; \
prefix##astore_L3_local: LOAD_##local(L3); store32(L1 + 4 * L2, L3); NEXT; \
prefix##astores_L3_local: LOAD_##local(L3); store16(L1 + 2 * L2, L3); NEXT; \
prefix##astoreb_L3_local: LOAD_##local(L3); store8(L1 + L2, L3); NEXT; \
prefix##astorebit_L3_local: LOAD_##local(L3); storeBit(L1, L2, L3); NEXT;

    LOCAL_LOADS_AND_STORES(do_, local)
    LOCAL_LOADS_AND_STORES(unchecked_, unchecked_local)

do_S1_stack: STORE_stack(L1); NEXT;
do_S2_stack: STORE_stack(L2); NEXT;
do_S1_addr: STORE_addr(L1); NEXT;
do_S2_addr: STORE_addr(L2); NEXT;
do_L1_addr16: L1 = load16(*pc++); NEXT;
do_L1_addr8: L1 = load8(*pc++); NEXT;
do_S1_addr16: { const uint32_t a = *pc++; store16(a, L1); NEXT; }
do_S1_addr8: { const uint32_t a = *pc++; store8(a, L1); NEXT; }
do_nop: NEXT;

    // ---- Value operations: result in L1, then the fused store if any ------
#define VALUE_OP(name, expr) \
do_##name##_discard: L1 = (expr); NEXT; \
do_##name##_S1_stack: L1 = (expr); STORE_stack(L1); NEXT; \
do_##name##_S1_local: L1 = (expr); STORE_local(L1); NEXT; \
unchecked_##name##_S1_local: L1 = (expr); STORE_unchecked_local(L1); NEXT; \
do_##name##_S1_addr: L1 = (expr); STORE_addr(L1); NEXT;

    VALUE_OPERATIONS(VALUE_OP)

    // ---- Returns and array stores with a fused load ------------------------
#define RETURN_ASTORE_RUN(mode) \
do_return_L1_##mode: LOAD_##mode(L1); sp = fp; goto pop_stub; \
do_astore_L3_##mode: LOAD_##mode(L3); store32(L1 + 4 * L2, L3); NEXT; \
do_astores_L3_##mode: LOAD_##mode(L3); store16(L1 + 2 * L2, L3); NEXT; \
do_astoreb_L3_##mode: LOAD_##mode(L3); store8(L1 + L2, L3); NEXT; \
do_astorebit_L3_##mode: LOAD_##mode(L3); storeBit(L1, L2, L3); NEXT;

    RETURN_ASTORE_RUN(const)
    RETURN_ASTORE_RUN(stack)
    RETURN_ASTORE_RUN(addr)

do_astore: store32(L1 + 4 * L2, L3); NEXT;
do_astores: store16(L1 + 2 * L2, L3); NEXT;
do_astoreb: store8(L1 + L2, L3); NEXT;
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
    sp = gVM.stack.pointer;
    OUTPUT_STEP(step);
}
do_streamnum: {
    PUBLISH();
    const OutputStep step = streamNumber(L1, *pc++);
    sp = gVM.stack.pointer;
    OUTPUT_STEP(step);
}
do_streamstr: {
    PUBLISH();
    const OutputStep step = streamString(L1, *pc++);
    sp = gVM.stack.pointer;
    OUTPUT_STEP(step);
}
do_getstringtbl: L1 = regs.stringTable; NEXT;
do_setstringtbl: regs.stringTable = L1; NEXT;
do_getiosys: L1 = regs.iosysMode; L2 = regs.iosysRock; NEXT;
do_setiosys: regs.iosysMode = L1; regs.iosysRock = L2; NEXT;

    // ---- Other operations ------------------------------------------------------
do_gestalt: L1 = answerGestalt(L1, L2); NEXT;
do_debugtrap: NEXT;
do_getmemsize: L1 = gVM.memory.endMem; NEXT;
do_setmemsize: L1 = uint32_t(changeMemorySize(L1)); NEXT;
do_jumpabs: L7 = L1; goto do_jump_abs_L7;
do_random: L1 = randomValue(L1); NEXT;
do_setrandom: std::srand(L1); NEXT;
do_verify: L1 = uint32_t(checkGameChecksum()); NEXT;
do_protect: regs.protectStart = L1; regs.protectLength = L2; NEXT;
do_restart:
    reloadGameMemory(regs.protectStart, regs.protectLength);
    clearUndoStore();
    sp = fp = locals = values = base;
    nlocals = 0;
    regs.chainChecked = false;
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
    sp = gVM.stack.pointer;
    NEXT;
}
do_linearsearch: L1 = searchLinear(L1, L2, L3, L4, L5, L6, L7); NEXT;
do_binarysearch: L1 = searchBinary(L1, L2, L3, L4, L5, L6, L7); NEXT;
do_linkedsearch: L1 = searchLinked(L1, L2, L3, L4, L5, L6); NEXT;
do_vell_setcacheram: gVM.compiler.cacheRAM = L1 != 0; NEXT;
do_vell_prunecache: pruneCodeRange(L1, L2); NEXT;
do_error_bad_opcode: reportFatalError("Illegal instruction");

    // ---- Stopped from outside, between two operations ----------------------
stop_requested:
    if (gVM.stop.handler) gVM.stop.handler();
    gVM.stop.requested = 0;  // the next run starts afresh
    goto finish;

do_quit:
finish:
    blockRunCounter(gVM.cache.blockHeader) += uint32_t(dispatched);
    regs.operationCount += dispatched;
    std::free(regs.arguments);
    std::free(base);
    regs.arguments = nullptr;
    regs.argumentCapacity = regs.argumentLimit = 0;
    gVM.stack = {};
    closeCodeCache();
}

}  // namespace

void publishOperationTable() { runLoop(true, 0); }

void requestInterpreterStop() {
    gVM.stop.requested = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pointTablesAtStop();
}

void setInterpreterStopHandler(void (*handler)()) { gVM.stop.handler = handler; }

void executeProgram(uint32_t cacheSize) {
    publishOperationTable();
    runLoop(false, cacheSize);
}
