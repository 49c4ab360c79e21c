// Peephole fusions: a common pair of consecutive operations of one
// instruction becomes one fused operation.
#include "vm/compiler.h"
#include "vm/operations.h"

void resetPeephole() { gVM.compiler.lastOperation = OP_nop; }

// Load mode of a plain L(reg+1) load: 0 const, 1 stack, 2 local, 3 addr; -1
// when `op` is not such a load.
static int loadMode(uint32_t op, uint32_t reg) {
    const uint32_t bases[4] = {kLoadConstBase, kLoadStackBase, kLoadLocalBase, kLoadAddrBase};
    for (int m = 0; m < 4; ++m)
        if (op == bases[m] + reg) return m;
    return -1;
}

// return_L1_M for load mode M (the fused runs are ordered const, stack, addr, local).
static uint32_t fusedReturnIndex(int mode) {
    static const uint32_t kReturn[4] = {OP_return_L1_const, OP_return_L1_stack,
                                        OP_return_L1_local, OP_return_L1_addr};
    return kReturn[mode];
}

// The fused operation for the pair (last, next), or 0 when there is none.
static uint32_t fusedOperation(uint32_t last, uint32_t next) {
    if (last == OP_args_stack && next >= OP_call_stub_discard && next <= OP_call_stub_stack)
        return OP_args_stack_call_stub_discard + (next - OP_call_stub_discard);
    if (int m = loadMode(last, 0); m >= 0) {
        if (int n = loadMode(next, 1); n >= 0) return kFusedLoadBase + kLoadBlockStride * uint32_t(n) + uint32_t(m);
        if (next == OP_return) return fusedReturnIndex(m);
    }
    if (int m = loadMode(last, 2); m >= 0 && next >= OP_astore && next <= OP_astorebit)
        return fusedReturnIndex(m) + 1 + (next - OP_astore);
    if (last >= OP_add_discard && last <= OP_aloadbit_discard) {
        if (next == OP_S1_stack) return last + kValueOpCount;
        if (next == OP_S1_local) return last + 2 * kValueOpCount;
        if (next == OP_S1_addr) return last + 3 * kValueOpCount;
    }
    return 0;
}

void emitWithPeephole(uint32_t index) {
    uint32_t &last = gVM.compiler.lastOperation;
    const uint32_t fused = gVM.compiler.peephole ? fusedOperation(last, index) : 0;
    if (fused == 0) {
        emitOperation(index);
        last = index;
        return;
    }
    const bool hasOperand = operandWordCount(last) != 0;
    const uint32_t operand = hasOperand ? popWord() : 0;
    popWord();
    emitOperation(fused);
    if (hasOperand) emitWord(operand);
    last = fused;
}
