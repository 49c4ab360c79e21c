// The undo store: snapshots of the VM stack and RAM, newest first, within a
// byte budget.  RAM is kept in 256-byte pages; a page unchanged since the
// next older snapshot is shared with it, and in a snapshot taken on an empty
// store an unchanged page below ExtStart is shared with the image.
#pragma once

#include <cstdint>

#include "vm/state.h"

// What the budget counts: nominal sizes, the same on every host, so a story
// gets the same number of undo levels everywhere.
constexpr uint64_t kUndoRecordCost = 24;    // each record
constexpr uint64_t kUndoPageSlotCost = 4;   // each page entry of a record
constexpr uint32_t kUndoPageBytes = 256;    // each page a record holds itself

struct UndoRecord {
    uint32_t endMem;        // EndMem when the snapshot was taken
    uint32_t pageCount;     // (endMem - RamStart) / 256
    const uint8_t **pages;  // own page, the older neighbour's, or the image's bytes
    uint32_t stackBytes;
    uint32_t *stack;
    UndoRecord *prev;       // next older
    UndoRecord *next;       // next newer
};

// The store's newest record, size and budget are gVM.undo (vm/state.h).

void initUndoStore(uint32_t budget);
// Snapshots the stack words [stackBase, stackTop) and RAM, then trims the
// store to its budget.  0 when the snapshot is kept; 1 when the trim left
// the store empty (the snapshot alone is over budget), so the story learns
// that there is nothing to undo to.
uint32_t pushUndoState(uint32_t *stackBase, uint32_t *stackTop);
// Brings back the newest snapshot: its stack words to stackBase (the new top
// is returned through stackTop) and its pages to RAM up to the smaller of the
// current EndMem and the snapshot's, except the protected bytes
// [protectStart, protectStart + protectLength).  EndMem is not changed.
// 0 on success, 1 when the store is empty.
uint32_t popUndoState(uint32_t *stackBase, uint32_t protectStart, uint32_t protectLength,
                      uint32_t **stackTop);
void clearUndoStore();
void closeUndoStore();
// Drops the oldest records until gVM.undo.size + extra fits the budget.
void trimUndoStore(uint64_t extra);
void freeUndoRecord(UndoRecord *record);
