#include "vm/operations.h"

const char *const gOpNames[kOperationCount] = {
#define OP(name) #name,
#include "vm/operations.def"
#undef OP
};

uint32_t gLabelTable[kOperationCount];

int operationIndexOfWord(uint32_t word) {
    for (uint32_t i = 0; i < kOperationCount; ++i)
        if (gLabelTable[i] == word) return int(i);
    return -1;
}

// Operand words of the four load modes const, stack, local, addr.
static uint32_t loadModeWords(uint32_t mode) { return mode == 1 ? 0 : 1; }

uint32_t operandWordCount(uint32_t i) {
    if (i == OP_debug_step) return 2;
    if (i >= OP_args_stack_call_stub_discard && i <= OP_args_stack_call_stub_stack)
        return (i - OP_args_stack_call_stub_discard) % 3 == 0 ? 1 : 2;
    if (i >= OP_call_stub_discard && i <= OP_undo_stub_stack)
        return (i - OP_call_stub_discard) % 4 % 3 == 0 ? 1 : 2;
    if (i >= OP_L1_const && i <= OP_L1_addr_L2_addr) {
        const uint32_t block = (i - OP_L1_const) / 11, k = (i - OP_L1_const) % 11;
        if (k < 7) return loadModeWords(block);
        return loadModeWords(k - 7) + loadModeWords(block);
    }
    if (i >= OP_S1_stack && i <= OP_S2_addr) return i <= OP_S2_stack ? 0 : 1;
    if (i >= OP_L1_addr16 && i <= OP_S1_addr8) return 1;
    if (i >= OP_add_discard && i <= OP_aloadbit_S1_addr) {
        const uint32_t form = (i - OP_add_discard) / kValueOpCount;
        return form >= 2 ? 1 : 0;
    }
    if (i >= OP_return_L1_const && i <= OP_astorebit_L3_local)
        return (i - OP_return_L1_const) / 5 == 1 ? 0 : 1;
    if (i >= OP_jump_var && i <= OP_jleu_by) return 1;
    if (i >= OP_streamchar && i <= OP_streamstr) return 1;
    if (i == OP_error_bad_opcode) return 1;
    return 0;
}
