// Decoded function headers.  A header that lies wholly in the image can
// never change, so it is decoded once per run and kept in a slot chosen by
// the function's address; a header in RAM is decoded on every call.
#pragma once

#include <cstdint>

#include "vm/state.h"

// Function type bytes: arguments arrive on the value stack, or in locals.
constexpr uint32_t kStackArgsFunction = 0xC0, kLocalArgsFunction = 0xC1;

// The slots are gVM.functions (FunctionRecord, vm/state.h).
constexpr uint64_t kNoFunction = ~uint64_t(0);  // no VM address

// Empties every slot: a new run may have a new image.
void clearFunctionRecords();
// Decodes the header at `address`, with the fatal errors of a call to it
// ("Out-of-bounds memory access", "Local variable wasn't 4 bytes wide"),
// and keeps it when it lies in the image and has a known type.
FunctionRecord &decodeFunction(uint32_t address);

inline FunctionRecord &functionAt(uint32_t address) {
    FunctionRecord &slot = gVM.functions.slots[address & (kFunctionSlots - 1)];
    if (slot.address == address) return slot;
    return decodeFunction(address);
}
