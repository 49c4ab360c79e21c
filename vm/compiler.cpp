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

uint32_t *gBlockHeader = nullptr;
int gCacheRAM = 0;
CodeCacheState gCodeCache = {nullptr, 0, 1};
EntrySlot gEntrySlots[kEntrySlots];
uint32_t gCodeEpoch = 1;

static uint32_t sPlaceholderHeader[3];  // absorbs ticks before the first block
static uint32_t *sCodeStart = nullptr;
static uint32_t *sCodeTop = nullptr;
static uint32_t *sPatchBottom = nullptr;
static uint32_t *sCacheEnd = nullptr;
static uint32_t *sPatch = nullptr;       // record of the instruction being compiled
static uint32_t sHighestTarget = 0;
static uint32_t sPendingEntry = 0;
static uint32_t sLocalsUsed = 0;         // of the block being compiled
// blockLocalsUsed of each block, at its header's word index in the cache;
// kept as 16 bits, kLocalsUsedUnknown standing for anything higher.
static uint16_t *sLocalsUsed16 = nullptr;
constexpr uint16_t kLocalsUsedUnknown = 0xFFFF;
static jmp_buf sBailOut;

// Patch record: {VM address, code offset | branch-operand offset << 16, entry flag}.
constexpr uint32_t kRecordWords = 3;
constexpr uint32_t kNodeWords = 3;
constexpr uint32_t kHeaderWords = 3;

// The compile loop's checks.
constexpr CompilerAssertion kBailOutHasRecord = {"compiler", 220, "sPatch != NULL"};
constexpr CompilerAssertion kBlockSizeFits = {
    "compiler", 338, "sCodeTop - (vell_uint32*) gBlockHeader < 32767"};
constexpr CompilerAssertion kDeadNodeGiven = {"compiler", 435, "deadNode != NULL"};

void compilerAssertFailed(const char *unit, int line, const char *expression) {
    std::fprintf(stderr, "%s:%d: Assertion \"%s\" failed.\n", unit, line, expression);
    std::fflush(stderr);
    std::abort();
}

uint32_t entryHashSize(uint32_t words) {
    uint32_t wanted = words / 20, h = 1;
    while (h < wanted) h <<= 1;
    return h;
}

// Every entry slot filled before now stops holding.
static void newCodeEpoch() {
    if (++gCodeEpoch != 0) return;
    // After 2^32 epochs an old slot could match again: empty them all.
    std::memset(gEntrySlots, 0, sizeof gEntrySlots);
    gCodeEpoch = 1;
}

const EntrySlot *findEntryPointInHash(uint32_t a) {
    uint32_t *node = lookupEntryNode(a);
    if (!node) return nullptr;
    uint32_t *header = node + entryHeaderOffset(node);
    EntrySlot &slot = gEntrySlots[a & (kEntrySlots - 1)];
    slot = {a, gCodeEpoch, {header, node + entryCodeOffset(node)}, blockLocalsUsed(header)};
    return &slot;
}

const EntrySlot *compileEntryPoint(uint32_t a) {
    static EntrySlot unkept;
    const uint32_t *code = compileBlock(a);
    if (const EntrySlot *slot = findEntryPointInHash(a)) return slot;
    unkept = {a, 0, {gBlockHeader, code}, blockLocalsUsed(gBlockHeader)};
    return &unkept;
}

uint32_t blockLocalsUsed(const uint32_t *header) {
    const uint16_t used = sLocalsUsed16[header - gCodeCache.base];
    return used == kLocalsUsedUnknown ? UINT32_MAX : used;
}

void noteLocalIndex(uint32_t index) {
    if (index >= sLocalsUsed) sLocalsUsed = index + 1;
}

uint32_t *codeAreaStart() { return sCodeStart; }
uint32_t *codeAreaTop() { return sCodeTop; }

void openCodeCache(uint32_t bytes) {
    if (bytes < kMinCodeCacheBytes) bytes = kMinCodeCacheBytes;
    const uint32_t words = bytes / 4;
    uint32_t *base = static_cast<uint32_t *>(std::calloc(words, 4));
    sLocalsUsed16 = static_cast<uint16_t *>(std::calloc(words, 2));
    if (!base || !sLocalsUsed16) reportFatalError("Couldn't allocate code cache");
    gCodeCache = {base, words, entryHashSize(words)};
    sCodeStart = sCodeTop = base + gCodeCache.hashSize;
    sPatchBottom = sCacheEnd = base + words;
    sPatch = nullptr;
    std::memset(sPlaceholderHeader, 0, sizeof sPlaceholderHeader);
    gBlockHeader = sPlaceholderHeader;
    newCodeEpoch();
}

void closeCodeCache() {
    std::free(gCodeCache.base);
    std::free(sLocalsUsed16);
    sLocalsUsed16 = nullptr;
    gCodeCache = {nullptr, 0, 1};
    sCodeStart = sCodeTop = sPatchBottom = sCacheEnd = sPatch = nullptr;
    gBlockHeader = nullptr;
    newCodeEpoch();
}

void flushCodeCache() {
    std::memset(gCodeCache.base, 0, size_t(gCodeCache.words) * 4);
    sCodeTop = sCodeStart;
    sPatchBottom = sCacheEnd;
    newCodeEpoch();
}

// ---- Emitting primitives --------------------------------------------------

void ensureCodeSpace() {
    if (sCodeTop + 2 >= sPatchBottom) longjmp(sBailOut, 1);
}

void emitWord(uint32_t word) {
    ensureCodeSpace();
    *sCodeTop++ = word;
}

void emitOperation(uint32_t index) { emitWord(gLabelTable[index]); }

static uint32_t codeOffsetNow() { return uint32_t(sCodeTop - gBlockHeader); }

static uint32_t recordCodeOffset(const uint32_t *r) { return r[1] & 0xFFFF; }
static uint32_t recordBranchOffset(const uint32_t *r) { return r[1] >> 16; }
static void setRecordBranchOffset(uint32_t *r, uint32_t offset) {
    r[1] = (r[1] & 0xFFFF) | (offset << 16);
}

void emitBranch(uint32_t index, uint32_t target) {
    setRecordBranchOffset(sPatch, codeOffsetNow());
    emitWord(index);
    emitWord(target);
    if (target > sHighestTarget) sHighestTarget = target;
}

uint32_t popWord() { return *--sCodeTop; }
uint32_t *codeWordAt(uint32_t n) { return sCodeTop - n; }
void markEntryPoint() { sPendingEntry = 1; }
void abortBadOpcode() { longjmp(sBailOut, 2); }

// ---- Compile loop ---------------------------------------------------------

// Replaces the instruction of sPatch with a jump to it (code 1) or an
// illegal-instruction trap (code 2).
static void bailOut(int code) {
    COMPILER_ASSERT(sPatch != nullptr, kBailOutHasRecord);
    sCodeTop = gBlockHeader + recordCodeOffset(sPatch);
    setRecordBranchOffset(sPatch, 0);
    if (code == 1) {
        // The jump only leads back into the compiler; as an entry point it
        // would be found again on every entry and the cache would never be
        // reclaimed.
        sPatch[2] = 0;
        *sCodeTop++ = gLabelTable[OP_jump_const];
    } else if (code == 2) {
        *sCodeTop++ = gLabelTable[OP_error_bad_opcode];
    } else {
        reportFatalError("unknown error in compile (BUG)");
    }
    *sCodeTop++ = sPatch[0];
}

// Records of this block, ordered by address decreasing from sPatchBottom.
static uint32_t *findRecord(uint32_t address) {
    const uint32_t count = uint32_t(sCacheEnd - sPatchBottom) / kRecordWords;
    uint32_t lo = 0, hi = count;  // record i is at sPatchBottom + 3 * i
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t *r = sPatchBottom + kRecordWords * mid;
        if (r[0] == address) return r;
        if (r[0] > address) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

static void resolveBranches() {
    for (uint32_t *r = sPatchBottom; r < sCacheEnd; r += kRecordWords) {
        uint32_t at = recordBranchOffset(r);
        if (at == 0) continue;
        uint32_t *op = gBlockHeader + at;
        uint32_t index = op[0];
        if (uint32_t *t = findRecord(op[1])) {
            index += (kBranchByForm - kBranchConstForm) * kBranchFormStride;  // _const becomes _by
            op[1] = uint32_t(int32_t(recordCodeOffset(t)) - int32_t(at + 2));
        }
        op[0] = gLabelTable[index];
    }
}

static void linkEntryNode(uint32_t *node) {
    uint32_t &head = gCodeCache.base[node[0] & (gCodeCache.hashSize - 1)];
    node[2] = head;
    head = uint32_t(node - gCodeCache.base);
}

// Pops every patch record, writing entry nodes; returns how many.
static uint32_t writeEntryNodes(uint32_t stopPc) {
    uint32_t following = stopPc, count = 0;
    while (sPatchBottom < sCacheEnd) {
        const uint32_t address = sPatchBottom[0];
        const uint32_t codeOffset = recordCodeOffset(sPatchBottom);
        const uint32_t entry = sPatchBottom[2];
        sPatchBottom += kRecordWords;
        if (entry && (following <= gRamStart || gCacheRAM)) {
            uint32_t *node = sCodeTop;
            sCodeTop += kNodeWords;
            const int32_t codeRel = int32_t((gBlockHeader + codeOffset) - node);
            const int32_t headerRel = int32_t(gBlockHeader - node);
            node[0] = address;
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
    if (sCodeTop + 8 >= sPatchBottom) reclaimCodeCache();

    gBlockHeader = sCodeTop;
    sCodeTop += kHeaderWords;
    sHighestTarget = 0;
    sPendingEntry = 1;
    sLocalsUsed = 0;
    resetPeephole();
    sPatch = nullptr;

    static uint32_t pc;  // static: survives the non-local jump unchanged
    pc = start;
    uint32_t n = 0;
    int code = setjmp(sBailOut);
    if (code != 0) {
        // The block ends where compilation had reached, so its VM length
        // covers the replaced instruction and a prune there drops it.
        bailOut(code);
    } else {
        for (;;) {
            uint32_t *record = sPatchBottom - kRecordWords;
            if (sCodeTop + 2 >= record) longjmp(sBailOut, 1);
            sPatchBottom = record;
            const uint32_t codeOffset = codeOffsetNow();
            record[0] = pc;
            record[1] = codeOffset;
            record[2] = sPendingEntry;
            sPendingEntry = 0;
            sPatch = record;
            ++n;
            if (codeOffset + kRecordWords * n > kMaxBlockWords) longjmp(sBailOut, 1);
            int done = 0;
            compileInstruction(pc, done);
            if (pc < sHighestTarget) done = 0;
            if (done) break;
        }
    }

    resolveBranches();
    const uint32_t entries = writeEntryNodes(pc);
    const uint32_t size = uint32_t(sCodeTop - gBlockHeader);
    COMPILER_ASSERT(size < 32767, kBlockSizeFits);
    gBlockHeader[0] = entries | (size << 16);
    gBlockHeader[1] = pc - start;
    gBlockHeader[2] = 0;
    sLocalsUsed16[gBlockHeader - gCodeCache.base] =
        sLocalsUsed < kLocalsUsedUnknown ? uint16_t(sLocalsUsed) : kLocalsUsedUnknown;
    sPatch = nullptr;
    return gBlockHeader + kHeaderWords;
}

// ---- Reclaim, flush, prune ------------------------------------------------

template <typename Visit>
static void forEachBlock(Visit visit) {
    for (uint32_t *h = sCodeStart; h < sCodeTop;) {
        uint32_t *next = h + blockSize(h);
        visit(h);
        h = next;
    }
}

static void compactBlocks(uint32_t threshold) {
    uint32_t *top = sCodeStart;
    forEachBlock([&](uint32_t *h) {
        if (blockVmLength(h) == 0 || blockRunCounter(h) < threshold) return;
        blockRunCounter(h) /= 2;
        const uint32_t size = blockSize(h);
        if (top != h) std::memmove(top, h, size_t(size) * 4);
        sLocalsUsed16[top - gCodeCache.base] = sLocalsUsed16[h - gCodeCache.base];
        top += size;
    });
    sCodeTop = top;
}

static void rebuildEntryHash() {
    std::memset(gCodeCache.base, 0, size_t(gCodeCache.hashSize) * 4);
    forEachBlock([](uint32_t *h) {
        if (blockVmLength(h) == 0) return;
        uint32_t *end = h + blockSize(h);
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
    const uint32_t threshold = live ? ((sum / live) << 16) >> 1 : 0;
    compactBlocks(threshold);
    rebuildEntryHash();
    newCodeEpoch();
    const uint32_t used = uint32_t(sCodeTop - sCodeStart);
    const uint32_t free = gCodeCache.words - used - gCodeCache.hashSize;
    if (3 * uint64_t(free) < used) flushCodeCache();
}

static void unlinkEntryNode(uint32_t *deadNode) {
    COMPILER_ASSERT(deadNode != nullptr, kDeadNodeGiven);
    uint32_t *base = gCodeCache.base;
    const uint32_t index = uint32_t(deadNode - base);
    uint32_t &head = base[deadNode[0] & (gCodeCache.hashSize - 1)];
    if (head == 0) return;
    if (head == index) {
        head = deadNode[2];
        return;
    }
    for (uint32_t i = head; base[i + 2] != 0; i = base[i + 2]) {
        if (base[i + 2] == index) {
            base[i + 2] = deadNode[2];
            return;
        }
    }
}

void pruneCodeRange(uint32_t start, uint32_t length) {
    newCodeEpoch();
    const uint64_t end = uint64_t(start) + length;
    forEachBlock([&](uint32_t *h) {
        const uint32_t entries = blockEntryCount(h);
        if (blockVmLength(h) == 0 || entries == 0) return;
        uint32_t *last = h + blockSize(h) - kNodeWords * entries;  // lowest node
        const uint32_t blockStart = (h + blockSize(h) - kNodeWords)[0];
        if (blockStart < end && start < uint64_t(blockStart) + blockVmLength(h)) {
            for (uint32_t *node = last; node < h + blockSize(h); node += kNodeWords)
                unlinkEntryNode(node);
            blockVmLength(h) = 0;
        }
    });
}
