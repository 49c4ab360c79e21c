// Saved games in the IFZS form: the save and restore operations.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 success, 1 failure.  A successful restore leaves the restored stack top
// in gVM.stack.pointer.
uint32_t saveGameState(uint32_t *stackBase, uint32_t *stackTop, uint32_t streamId);
uint32_t restoreGameState(uint32_t *stackBase, uint32_t streamId, uint32_t protectStart,
                          uint32_t protectLength);

// For tests: when set, each block a restore allocates is first offered to
// the check with its size in bytes, and a false answer fails the allocation
// as if memory had run out.  Null (the default) allows every one.
using RestoreAllocationCheck = bool (*)(size_t bytes);
void setRestoreAllocationCheck(RestoreAllocationCheck check);
