// Services of the VM that the interpreter loop calls and that are built in
// their own source files.  Until a service exists, a small placeholder in
// vm/seam_<service>.cpp stands in for it; the file that builds the real one
// replaces that placeholder.
#pragma once

#include <cstdint>

// gestalt
uint32_t answerGestalt(uint32_t selector, uint32_t argument);

// linearsearch, binarysearch, linkedsearch
uint32_t searchLinear(uint32_t key, uint32_t keySize, uint32_t start, uint32_t structSize,
                      uint32_t numStructs, uint32_t keyOffset, uint32_t options);
uint32_t searchBinary(uint32_t key, uint32_t keySize, uint32_t start, uint32_t structSize,
                      uint32_t numStructs, uint32_t keyOffset, uint32_t options);
uint32_t searchLinked(uint32_t key, uint32_t keySize, uint32_t start, uint32_t keyOffset,
                      uint32_t nextOffset, uint32_t options);

// glk: performs one glk operation; the arguments are in
// args[0..count-1], first argument first.  The VM stack is reached through
// gStackPointer (vm/stack.h).
void initGlkBridge();
uint32_t callGlkFunction(uint32_t selector, uint32_t count, uint32_t *args);

// save and restore (savefile.cpp): 0 success, 1 failure.  A successful
// restore leaves the restored stack top in gStackPointer.
uint32_t saveGameState(uint32_t *stackBase, uint32_t *stackTop, uint32_t streamId);
uint32_t restoreGameState(uint32_t *stackBase, uint32_t streamId, uint32_t protectStart,
                          uint32_t protectLength);

// saveundo and restoreundo.
#include "vm/undo.h"

// streamchar, streamnum, streamstr and the resumption of printing from a
// call stub of type 10, 12 or 13.
#include "vm/output.h"
