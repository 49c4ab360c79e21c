// Saved games in the IFZS form: the save and restore operations.
#pragma once

#include <cstdint>

// 0 success, 1 failure.  A successful restore leaves the restored stack top
// in gVM.stack.pointer.
uint32_t saveGameState(uint32_t *stackBase, uint32_t *stackTop, uint32_t streamId);
uint32_t restoreGameState(uint32_t *stackBase, uint32_t streamId, uint32_t protectStart,
                          uint32_t protectLength);
