// The block compiler and the code cache it compiles into: compiled blocks of
// threaded code, the hash of their entry points, the primitives the
// instruction compiler emits with, and the instruction compiler and peephole
// themselves.
//
// Layout (32-bit words): entry hash heads, then the code area growing up,
// then free space, then the patch table growing down from the end while a
// block is compiled.  Hash heads and chain links are word indexes into the
// cache (0 = none), so blocks move as a whole without fix-ups.
//
// Block: a 3-word header {entry count | size << 16, VM length, run counter},
// the threaded code, then one 3-word entry node per entry point
// {VM address, code offset | header offset << 16 (signed 16-bit each, from
// the node, in words), next node}.  The node of the block's first
// instruction is the last one.
//
// The cache's and the compiler's state are gVM.cache and gVM.compiler.
#pragma once

#include <cstdint>

#include "vm/state.h"

// Smallest cache openCodeCache accepts; a smaller request is raised to it so
// a block of the largest single instruction always fits after a reclaim.
constexpr uint32_t kMinCodeCacheBytes = 4096;
// Longest block in words, entry nodes in reserve included.
constexpr uint32_t kMaxBlockWords = 32000;

// Entry hash size for a cache of `words` words.
uint32_t entryHashSize(uint32_t words);

void openCodeCache(uint32_t bytes);
void closeCodeCache();
// Compiles a block starting at VM address `start`; returns its first code
// word and sets gVM.cache.blockHeader to it.
const uint32_t *compileBlock(uint32_t start);
void pruneCodeRange(uint32_t start, uint32_t length);
void reclaimCodeCache();
void flushCodeCache();

// Block header fields.
inline uint32_t blockEntryCount(const uint32_t *h) { return h[0] & 0xFFFF; }
inline uint32_t blockSize(const uint32_t *h) { return h[0] >> 16; }
inline uint32_t &blockVmLength(uint32_t *h) { return h[1]; }
inline uint32_t &blockRunCounter(uint32_t *h) { return h[2]; }

// Entry-hash lookup: the node for VM address a, or null.
inline uint32_t *lookupEntryNode(uint32_t a) {
    uint32_t *base = gVM.cache.base;
    for (uint32_t i = base[a & (gVM.cache.hashSize - 1)]; i != 0; i = base[i + 2])
        if (base[i] == a) return base + i;
    return nullptr;
}
inline int32_t entryCodeOffset(const uint32_t *node) { return int16_t(uint16_t(node[1])); }
inline int32_t entryHeaderOffset(const uint32_t *node) { return int16_t(uint16_t(node[1] >> 16)); }

// The entry cache (gVM.cache.entrySlots, EntrySlot): a slot holds while its
// epoch is the current one.  Anything that could make a lookup find other
// code, or move or drop the code found, starts a new epoch: a new node put
// in front of an older one for the same address, prune, reclaim, flush, and
// opening or closing the cache.
//
// The hash lookup behind the entry cache; fills the address's slot.
const EntrySlot *findEntryPointInHash(uint32_t a);
// Compiles a block at `a` (compileBlock) and tells where it starts.  The
// slot is the address's own when the block gave `a` an entry node, else one
// that never holds (epoch 0) and lasts until the next compilation.
const EntrySlot *compileEntryPoint(uint32_t a);

// The slot telling what the hash lookup of `a` would find, or null when `a`
// has no entry node and must be compiled.
inline const EntrySlot *findEntryPoint(uint32_t a) {
    const EntrySlot &slot = gVM.cache.entrySlots[a & (kEntrySlots - 1)];
    if (slot.address == a && slot.epoch == gVM.cache.epoch) return &slot;
    return findEntryPointInHash(a);
}

// One more than the highest local index that the block's loads and stores
// of locals name (0 when they name none; UINT32_MAX when too high to keep):
// a frame with at least that many locals needs no check on them.
uint32_t blockLocalsUsed(const uint32_t *header);

// Cache inspection for tests and the benchmark.
uint32_t *codeAreaStart();
uint32_t *codeAreaTop();

// Emitting primitives (while a block is being compiled).
void ensureCodeSpace();
void emitWord(uint32_t word);
void emitOperation(uint32_t index);
void emitBranch(uint32_t index, uint32_t target);
uint32_t popWord();
uint32_t *codeWordAt(uint32_t n);
void markEntryPoint();
// Counts a local index that a load or store of the block names.
void noteLocalIndex(uint32_t index);
[[noreturn]] void abortBadOpcode();

// An internal consistency check of the compiler: the source unit, line and
// expression that its failure reports.  Unit and line are fixed texts of the
// message, the same whatever the layout of the source that checks.
struct CompilerAssertion {
    const char *unit;
    int line;
    const char *expression;
};
// Reports `<unit>:<line>: Assertion "<expression>" failed.` and ends the
// process.
[[noreturn]] void compilerAssertFailed(const char *unit, int line, const char *expression);
#define COMPILER_ASSERT(condition, assertion) \
    do { \
        if (!(condition)) \
            compilerAssertFailed((assertion).unit, (assertion).line, (assertion).expression); \
    } while (0)

// Instruction compiler and peephole.
void compileInstruction(uint32_t &pc, int &done);
void resetPeephole();
void emitWithPeephole(uint32_t index);
