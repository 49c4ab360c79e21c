// The threaded-code operation set: indexes, names and the table of
// operation words, all generated from the one list in operations.def.
#pragma once

#include <cstdint>

enum OperationIndex : uint32_t {
#define OP(name) OP_##name,
#include "vm/operations.def"
#undef OP
    kOperationCount
};
static_assert(kOperationCount == 291, "the operation list has a fixed length");

// Family bases and strides the compiler and the peephole compute with.
enum : uint32_t {
    kLoadConstBase = OP_L1_const,    // Ln_const = base + n - 1, likewise below
    kLoadStackBase = OP_L1_stack,
    kLoadLocalBase = OP_L1_local,
    kLoadAddrBase = OP_L1_addr,
    kLoadBlockStride = 11,                  // seven plain loads and four fused, per mode
    kFusedLoadBase = OP_L1_const_L2_const,  // L1_M_L2_N = base + kLoadBlockStride * N + M
    kValueOpCount = 21,                     // value operations per form
    kBranchFormStride = 13,                 // _var, _const, _by, _return0, _return1
    kStubFamilyStride = 4,                  // discard, addr, local, stack
    kFusedRunStride = 5,                    // return_L1_M and the four astore*_L3_M
    kStubToMemory = 1,                      // a stub family's members after discard
    kStubToLocal = 2,
    kStubToStack = 3,
    kBranchConstForm = 1,                   // a branch's forms after _var, in strides
    kBranchByForm = 2,
    kBranchReturn0Form = 3,
    kBranchReturn1Form = 4,
};

extern const char *const gOpNames[kOperationCount];

// The 32-bit word that names each operation in threaded code is
// gVM.operations.labelTable (vm/state.h), published by executeProgram (or
// publishOperationTable) before anything is compiled.
//
// Fills the table without running a story.
void publishOperationTable();

// The index of the operation an operation word names, or -1.
int operationIndexOfWord(uint32_t word);

// Number of operand words that follow an operation word in threaded code.
uint32_t operandWordCount(uint32_t index);
