// The code cache and the block compiler: compile loop, bail-outs, branch
// resolution, entry points, run counters, reclaim, flush and prune.
#include "vm/compiler.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vm/fatal.h"
#include "vm/memory.h"
#include "vm/operations.h"

// A block's blockLocalsUsed is kept as 16 bits, kLocalsUsedUnknown standing
// for anything higher.
constexpr uint16_t kLocalsUsedUnknown = 0xFFFF;

// Patch record: {VM address, code offset | branch-operand offset << 16, entry flag}.
constexpr uint32_t kRecordWords = 3;
// An entry node is {VM address, code offset | header offset << 16, next index in its hash chain};
// both offsets are relative to the node and kept as 16 bits.
constexpr uint32_t kNodeWords = 3;
// Header words: entry count | size in words << 16, the VM length covered (pc - start), and a third
// word set to zero at compile.
constexpr uint32_t kHeaderWords = 3;

// The compile loop's checks.
constexpr CompilerAssertion kBailOutHasRecord = {"compiler", 220, "sPatch != NULL"};
// The size lives in the upper 16 bits of header[0], and the nodes' code and header offsets are
// 16-bit signed, so a block must stay under 32767 words.
constexpr CompilerAssertion kBlockSizeFits = {
    "compiler", 338, "sCodeTop - (vell_uint32*) gBlockHeader < 32767"};
constexpr CompilerAssertion kDeadNodeGiven = {"compiler", 435, "deadNode != NULL"};

// Prints the failed check and aborts; it never returns.
void compilerAssertFailed(const char *unit, int line, const char *expression) {
    std::fprintf(stderr, "%s:%d: Assertion \"%s\" failed.\n", unit, line, expression);
    std::fflush(stderr);
    std::abort();
}

// Smallest power of two at least words / 20, never below 1, so a bucket is address & (hashSize -
// 1); 65536 words want 3276 and get 4096.
uint32_t entryHashSize(uint32_t words) {
    uint32_t wanted = words / 20, h = 1;
    while (h < wanted) h <<= 1;
    return h;
}

// Every entry slot filled before now stops holding.
static void newCodeEpoch() {
    if (++gVM.cache.epoch != 0) return;
    // After 2^32 epochs an old slot could match again: empty them all.
    std::memset(gVM.cache.entrySlots, 0, sizeof gVM.cache.entrySlots);
    // Restarting at 1 keeps 0, the stamp given to the unkept slot, from becoming current again.
    gVM.cache.epoch = 1;
}

// Fills the direct-mapped slot picked by the address's low bits with the node's code and its block
// header, found through the node's relative offsets, stamped with the current epoch; null when no
// node holds the address.
const EntrySlot *findEntryPointInHash(uint32_t a) {
    uint32_t *node = lookupEntryNode(a);
    if (!node) return nullptr;
    uint32_t *header = node + entryHeaderOffset(node);
    EntrySlot &slot = gVM.cache.entrySlots[a & (kEntrySlots - 1)];
    slot = {a, gVM.cache.epoch, {header, node + entryCodeOffset(node)}, blockLocalsUsed(header)};
    return &slot;
}

const EntrySlot *compileEntryPoint(uint32_t a) {
    const uint32_t *code = compileBlock(a);
    // When the new block's start got no entry node, for example code in RAM without cacheRAM, the
    // result goes in the single unkept slot, which the next such call overwrites.
    if (const EntrySlot *slot = findEntryPointInHash(a)) return slot;
    EntrySlot &unkept = gVM.cache.unkept;
    unkept = {a, 0, {gVM.cache.blockHeader, code}, blockLocalsUsed(gVM.cache.blockHeader)};
    return &unkept;
}

uint32_t blockLocalsUsed(const uint32_t *header) {
    // One 16-bit value per cache word, indexed by the header's word offset from base; 0xFFFF
    // widens to UINT32_MAX.
    const uint16_t used = gVM.cache.localsUsed16[header - gVM.cache.base];
    return used == kLocalsUsedUnknown ? UINT32_MAX : used;
}

void noteLocalIndex(uint32_t index) {
    // Tracks one past the highest local index seen; noting 5 makes it 6.
    if (index >= gVM.compiler.localsUsed) gVM.compiler.localsUsed = index + 1;
}

uint32_t *codeAreaStart() { return gVM.cache.codeStart; }
uint32_t *codeAreaTop() { return gVM.cache.codeTop; }

void openCodeCache(uint32_t bytes) {
    if (bytes < kMinCodeCacheBytes) bytes = kMinCodeCacheBytes;
    const uint32_t words = bytes / 4;
    CodeCacheState &cache = gVM.cache;
    uint32_t *base = static_cast<uint32_t *>(std::calloc(words, 4));
    cache.localsUsed16 = static_cast<uint16_t *>(std::calloc(words, 2));
    if (!base || !cache.localsUsed16) reportFatalError("Couldn't allocate code cache");
    cache.base = base;
    cache.words = words;
    cache.hashSize = entryHashSize(words);
    // The hash heads take the first hashSize words; code grows up from codeStart and patch records
    // grow down from end.
    cache.codeStart = cache.codeTop = base + cache.hashSize;
    cache.patchBottom = cache.end = base + words;
    gVM.compiler.patch = nullptr;
    std::memset(cache.placeholderHeader, 0, sizeof cache.placeholderHeader);
    // blockHeader points at a zeroed placeholder until the first block is compiled.
    cache.blockHeader = cache.placeholderHeader;
    // Bumping the epoch stops slots filled for an earlier cache from matching.
    newCodeEpoch();
}

void closeCodeCache() {
    CodeCacheState &cache = gVM.cache;
    std::free(cache.base);
    std::free(cache.localsUsed16);
    cache.localsUsed16 = nullptr;
    cache.base = nullptr;
    cache.words = 0;
    cache.hashSize = 0;
    cache.codeStart = cache.codeTop = cache.patchBottom = cache.end = nullptr;
    cache.blockHeader = nullptr;
    gVM.compiler.patch = nullptr;
    // Slots may still point into the freed memory, so the epoch moves on to make them stale.
    newCodeEpoch();
}

void flushCodeCache() {
    // Zeroing also empties every hash head, so no node of the dropped blocks can be found.
    std::memset(gVM.cache.base, 0, size_t(gVM.cache.words) * 4);
    gVM.cache.codeTop = gVM.cache.codeStart;
    gVM.cache.patchBottom = gVM.cache.end;
    newCodeEpoch();
}

// ---- Emitting primitives --------------------------------------------------

void ensureCodeSpace() {
    // Two words stay free below the records because a bail-out rewrites the instruction as two
    // words, an operation and a VM address.
    if (gVM.cache.codeTop + 2 >= gVM.cache.patchBottom) longjmp(gVM.compiler.bailOut, 1);
}

void emitWord(uint32_t word) {
    ensureCodeSpace();
    *gVM.cache.codeTop++ = word;
}

void emitOperation(uint32_t index) { emitWord(gVM.operations.labelTable[index]); }

static uint32_t codeOffsetNow() { return uint32_t(gVM.cache.codeTop - gVM.cache.blockHeader); }

static uint32_t recordCodeOffset(const uint32_t *r) { return r[1] & 0xFFFF; }
static uint32_t recordBranchOffset(const uint32_t *r) { return r[1] >> 16; }
static void setRecordBranchOffset(uint32_t *r, uint32_t offset) {
    r[1] = (r[1] & 0xFFFF) | (offset << 16);
}

// The operation goes out as a raw index and the target as a VM address; resolveBranches later
// turns both into threaded code. highestTarget keeps the compile loop going until forward targets
// lie inside the block. Each instruction's record holds one branch offset.
void emitBranch(uint32_t index, uint32_t target) {
    setRecordBranchOffset(gVM.compiler.patch, codeOffsetNow());
    emitWord(index);
    emitWord(target);
    if (target > gVM.compiler.highestTarget) gVM.compiler.highestTarget = target;
}

uint32_t popWord() { return *--gVM.cache.codeTop; }
// codeWordAt(1) is the last word emitted.
uint32_t *codeWordAt(uint32_t n) { return gVM.cache.codeTop - n; }
// The next instruction's record gets the entry flag.
void markEntryPoint() { gVM.compiler.pendingEntry = 1; }
// Code 2 makes bailOut write an illegal-instruction trap.
void abortBadOpcode() { longjmp(gVM.compiler.bailOut, 2); }

// ---- Compile loop ---------------------------------------------------------

// Replaces the instruction of the patch record gVM.compiler.patch with a
// jump to it (code 1) or an illegal-instruction trap (code 2).
static void bailOut(int code) {
    COMPILER_ASSERT(gVM.compiler.patch != nullptr, kBailOutHasRecord);
    // Rewinding to the record's code offset drops whatever part of the instruction was emitted;
    // for an instruction at 0x1234 the block keeps jump_const 0x1234 there.
    gVM.cache.codeTop = gVM.cache.blockHeader + recordCodeOffset(gVM.compiler.patch);
    // Clearing the branch offset makes resolveBranches skip a branch that was only partly emitted.
    setRecordBranchOffset(gVM.compiler.patch, 0);
    if (code == 1) {
        // The jump only leads back into the compiler; as an entry point it
        // would be found again on every entry and the cache would never be
        // reclaimed.
        gVM.compiler.patch[2] = 0;
        *gVM.cache.codeTop++ = gVM.operations.labelTable[OP_jump_const];
    } else if (code == 2) {
        *gVM.cache.codeTop++ = gVM.operations.labelTable[OP_error_bad_opcode];
    } else {
        reportFatalError("unknown error in compile (BUG)");
    }
    *gVM.cache.codeTop++ = gVM.compiler.patch[0];
}

// Records of this block, ordered by address decreasing from the patch bottom.
static uint32_t *findRecord(uint32_t address) {
    // Each instruction pushed its record below the last, so addresses fall moving up from
    // patchBottom; the search moves to larger indices when the wanted address is lower. Null means
    // the target is no instruction of this block.
    const uint32_t count = uint32_t(gVM.cache.end - gVM.cache.patchBottom) / kRecordWords;
    uint32_t lo = 0, hi = count;  // record i is at patchBottom + 3 * i
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t *r = gVM.cache.patchBottom + kRecordWords * mid;
        if (r[0] == address) return r;
        if (r[0] > address) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

static void resolveBranches() {
    for (uint32_t *r = gVM.cache.patchBottom; r < gVM.cache.end; r += kRecordWords) {
        uint32_t at = recordBranchOffset(r);
        if (at == 0) continue;
        uint32_t *op = gVM.cache.blockHeader + at;
        uint32_t index = op[0];
        if (uint32_t *t = findRecord(op[1])) {
            index += (kBranchByForm - kBranchConstForm) * kBranchFormStride;  // _const becomes _by
            // The offset counts from the word after the operand; a branch at offset 10 to an
            // instruction at offset 4 gets 4 - 12 = -8.
            op[1] = uint32_t(int32_t(recordCodeOffset(t)) - int32_t(at + 2));
        }
        // Targets outside the block keep the _const form with the absolute address; either way the
        // raw index becomes its label.
        op[0] = gVM.operations.labelTable[index];
    }
}

static void linkEntryNode(uint32_t *node) {
    // Heads and next links are word indices into base; 0 ends a chain, since index 0 is a hash
    // head, never a node.
    uint32_t &head = gVM.cache.base[node[0] & (gVM.cache.hashSize - 1)];
    node[2] = head;
    head = uint32_t(node - gVM.cache.base);
}

// Pops every patch record, writing entry nodes; returns how many.
static uint32_t writeEntryNodes(uint32_t stopPc) {
    // following is the address of the instruction after the one popped, starting where compilation
    // stopped; records come off highest address first.
    uint32_t following = stopPc, count = 0;
    while (gVM.cache.patchBottom < gVM.cache.end) {
        const uint32_t address = gVM.cache.patchBottom[0];
        const uint32_t codeOffset = recordCodeOffset(gVM.cache.patchBottom);
        const uint32_t entry = gVM.cache.patchBottom[2];
        gVM.cache.patchBottom += kRecordWords;
        // An instruction gets a node only if flagged as an entry and it ends at or below RamStart,
        // unless cacheRAM is set; one at 0x1FD ending at 0x200 with RamStart 0x200 qualifies.
        if (entry && (following <= gVM.memory.ramStart || gVM.compiler.cacheRAM)) {
            uint32_t *node = gVM.cache.codeTop;
            gVM.cache.codeTop += kNodeWords;
            const int32_t codeRel = int32_t((gVM.cache.blockHeader + codeOffset) - node);
            const int32_t headerRel = int32_t(gVM.cache.blockHeader - node);
            node[0] = address;
            // Both offsets are negative, as the node lies after its block's code.
            node[1] = uint32_t(uint16_t(codeRel)) | (uint32_t(uint16_t(headerRel)) << 16);
            // A lookup of the address will now find this node first.
            if (lookupEntryNode(address)) newCodeEpoch();
            linkEntryNode(node);
            ++count;
        }
        following = address;
    }
    return count;
}

const uint32_t *compileBlock(uint32_t start) {
    // 8 words cover the 3 header words, one 3-word record and a two-word bail-out.
    if (gVM.cache.codeTop + 8 >= gVM.cache.patchBottom) reclaimCodeCache();

    gVM.cache.blockHeader = gVM.cache.codeTop;
    gVM.cache.codeTop += kHeaderWords;
    gVM.compiler.highestTarget = 0;
    // The block's first record is flagged as an entry.
    gVM.compiler.pendingEntry = 1;
    gVM.compiler.localsUsed = 0;
    resetPeephole();
    gVM.compiler.patch = nullptr;

    uint32_t &pc = gVM.compiler.pc;  // in memory: survives the non-local jump unchanged
    pc = start;
    uint32_t n = 0;
    int code = setjmp(gVM.compiler.bailOut);
    if (code != 0) {
        // The block ends where compilation had reached, so its VM length
        // covers the replaced instruction and a prune there drops it.
        bailOut(code);
    } else {
        for (;;) {
            uint32_t *record = gVM.cache.patchBottom - kRecordWords;
            // No room for this record plus a bail-out jump ends the block at the previous
            // instruction, whose record is still gVM.compiler.patch and gets replaced by a jump to
            // it.
            if (gVM.cache.codeTop + 2 >= record) longjmp(gVM.compiler.bailOut, 1);
            gVM.cache.patchBottom = record;
            const uint32_t codeOffset = codeOffsetNow();
            record[0] = pc;
            record[1] = codeOffset;
            record[2] = gVM.compiler.pendingEntry;
            gVM.compiler.pendingEntry = 0;
            gVM.compiler.patch = record;
            ++n;
            // Counting three words per record bounds the code plus every entry node
            // writeEntryNodes could append.
            if (codeOffset + kRecordWords * n > kMaxBlockWords) longjmp(gVM.compiler.bailOut, 1);
            int done = 0;
            compileInstruction(pc, done);
            // A block reaching a stop before a known forward target carries on, so the target is
            // compiled in it and the branch can be made relative.
            if (pc < gVM.compiler.highestTarget) done = 0;
            if (done) break;
        }
    }

    resolveBranches();
    const uint32_t entries = writeEntryNodes(pc);
    const uint32_t size = uint32_t(gVM.cache.codeTop - gVM.cache.blockHeader);
    COMPILER_ASSERT(size < 32767, kBlockSizeFits);
    gVM.cache.blockHeader[0] = entries | (size << 16);
    gVM.cache.blockHeader[1] = pc - start;
    gVM.cache.blockHeader[2] = 0;
    const uint32_t localsUsed = gVM.compiler.localsUsed;
    // Counts from 0xFFFF up are stored as 0xFFFF and read back as unknown.
    gVM.cache.localsUsed16[gVM.cache.blockHeader - gVM.cache.base] =
        localsUsed < kLocalsUsedUnknown ? uint16_t(localsUsed) : kLocalsUsedUnknown;
    gVM.compiler.patch = nullptr;
    // Returns the first code word, just after the header.
    return gVM.cache.blockHeader + kHeaderWords;
}

// ---- Reclaim, flush, prune ------------------------------------------------

template <typename Visit>
static void forEachBlock(Visit visit) {
    for (uint32_t *h = gVM.cache.codeStart; h < gVM.cache.codeTop;) {
        // next is taken before visit, so a visit may move the block it is given.
        uint32_t *next = h + blockSize(h);
        visit(h);
        h = next;
    }
}

static void compactBlocks(uint32_t threshold) {
    uint32_t *top = gVM.cache.codeStart;
    forEachBlock([&](uint32_t *h) {
        // Pruned blocks (VM length 0) and those whose counter is below threshold are dropped; kept
        // counters are halved so old runs count for less.
        if (blockVmLength(h) == 0 || blockRunCounter(h) < threshold) return;
        blockRunCounter(h) /= 2;
        const uint32_t size = blockSize(h);
        // Blocks only slide down; nodes hold relative offsets and stay valid, but hash links do
        // not, hence rebuildEntryHash.
        if (top != h) std::memmove(top, h, size_t(size) * 4);
        gVM.cache.localsUsed16[top - gVM.cache.base] = gVM.cache.localsUsed16[h - gVM.cache.base];
        top += size;
    });
    gVM.cache.codeTop = top;
}

static void rebuildEntryHash() {
    std::memset(gVM.cache.base, 0, size_t(gVM.cache.hashSize) * 4);
    forEachBlock([](uint32_t *h) {
        if (blockVmLength(h) == 0) return;
        uint32_t *end = h + blockSize(h);
        // Each live block's last entryCount * 3 words are its nodes; linking them again overwrites
        // their old next links.
        for (uint32_t k = 1; k <= blockEntryCount(h); ++k) linkEntryNode(end - kNodeWords * k);
    });
}

void reclaimCodeCache() {
    uint32_t sum = 0, live = 0;
    forEachBlock([&](uint32_t *h) {
        if (blockVmLength(h) == 0) return;
        sum += blockRunCounter(h) >> 16;
        ++live;
    });
    // Half the mean of the counters' upper 16 bits; counters 0x40000 and 0x20000 give ((6 / 2) <<
    // 16) >> 1 = 0x18000, so both stay and become 0x20000 and 0x10000.
    const uint32_t threshold = live ? ((sum / live) << 16) >> 1 : 0;
    compactBlocks(threshold);
    rebuildEntryHash();
    newCodeEpoch();
    const uint32_t used = uint32_t(gVM.cache.codeTop - gVM.cache.codeStart);
    const uint32_t free = gVM.cache.words - used - gVM.cache.hashSize;
    // Flushes when free space is under a third of what is used; 3000 words used and 900 free gives
    // 2700 < 3000.
    if (3 * uint64_t(free) < used) flushCodeCache();
}

static void unlinkEntryNode(uint32_t *deadNode) {
    COMPILER_ASSERT(deadNode != nullptr, kDeadNodeGiven);
    uint32_t *base = gVM.cache.base;
    const uint32_t index = uint32_t(deadNode - base);
    uint32_t &head = base[deadNode[0] & (gVM.cache.hashSize - 1)];
    // Returns without change when the node is not in its bucket's chain.
    if (head == 0) return;
    if (head == index) {
        head = deadNode[2];
        return;
    }
    // Walks next links until one points at the dead node, then splices it out.
    for (uint32_t i = head; base[i + 2] != 0; i = base[i + 2]) {
        if (base[i + 2] == index) {
            base[i + 2] = deadNode[2];
            return;
        }
    }
}

void pruneCodeRange(uint32_t start, uint32_t length) {
    // Bumped first so no cached slot keeps pointing at a block about to be pruned.
    newCodeEpoch();
    // 64-bit so start + length cannot wrap past 2^32.
    const uint64_t end = uint64_t(start) + length;
    forEachBlock([&](uint32_t *h) {
        const uint32_t entries = blockEntryCount(h);
        // Blocks with no entry nodes are skipped, as nothing reaches them through the hash.
        if (blockVmLength(h) == 0 || entries == 0) return;
        uint32_t *last = h + blockSize(h) - kNodeWords * entries;  // lowest node
        // Nodes are written last instruction first, so the one at the block's end holds its lowest
        // entry address.
        const uint32_t blockStart = (h + blockSize(h) - kNodeWords)[0];
        // Half-open ranges [blockStart, blockStart + VM length) and [start, end) overlap.
        if (blockStart < end && start < uint64_t(blockStart) + blockVmLength(h)) {
            for (uint32_t *node = last; node < h + blockSize(h); node += kNodeWords)
                unlinkEntryNode(node);
            // VM length 0 marks the block dead for the next reclaim and for later prunes.
            blockVmLength(h) = 0;
        }
    });
}
