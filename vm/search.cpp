#include "vm/search.h"

#include "vm/memory.h"

namespace {

// The search key: its first four bytes in a buffer, the rest (for a longer
// indirect key) read from memory.
struct SearchKey {
    uint8_t bytes[4];
    uint32_t address;
    uint32_t size;
};

SearchKey makeKey(uint32_t key, uint32_t keySize, uint32_t options) {
    SearchKey k = {{0, 0, 0, 0}, key, keySize};
    fetchSearchKey(k.bytes, key, keySize, options);
    return k;
}

uint32_t keyByte(const SearchKey &k, uint32_t j) {
    if (k.size <= 4) return k.bytes[j];
    return memRead8(k.address + j);
}

// <0, 0 or >0 as the key bytes at `at` compare with the key, unsigned and
// most significant byte first.
int compareAt(const SearchKey &k, uint32_t at) {
    for (uint32_t j = 0; j < k.size; j++) {
        const uint32_t mine = memRead8(at + j);
        const uint32_t theirs = keyByte(k, j);
        if (mine != theirs) return mine < theirs ? -1 : 1;
    }
    return 0;
}

bool allZeroAt(uint32_t at, uint32_t size) {
    for (uint32_t j = 0; j < size; j++) {
        if (memRead8(at + j) != 0) return false;
    }
    return true;
}

uint32_t notFound(uint32_t options) {
    return (options & kSearchReturnIndex) ? kSearchNotFoundIndex : 0;
}

}  // namespace

void fetchSearchKey(uint8_t buffer[4], uint32_t key, uint32_t keySize, uint32_t options) {
    if (options & kSearchKeyIndirect) {
        if (keySize > 4) return;
        for (uint32_t j = 0; j < keySize; j++) buffer[j] = uint8_t(memRead8(key + j));
        return;
    }
    switch (keySize) {
    case 1: buffer[0] = uint8_t(key); break;
    case 2: writeBE16(buffer, key); break;
    case 4: writeBE32(buffer, key); break;
    default: reportFatalError("Direct search key must hold one, two, or four bytes.");
    }
}

#ifdef VELL_FUZZ
// Fuzzing build: a search stops once the fuzzer has ended the run's budget,
// so a story that asks for four thousand million comparisons still ends.
#include "vm/interpreter.h"
static bool runBudgetSpent() { return gVM.registers.operationCount > UINT64_MAX / 4; }
#else
static bool runBudgetSpent() { return false; }
#endif

uint32_t searchLinear(uint32_t key, uint32_t keySize, uint32_t start, uint32_t structSize,
                      uint32_t count, uint32_t keyOffset, uint32_t options) {
    const SearchKey k = makeKey(key, keySize, options);
    for (uint32_t i = 0; i < count && !runBudgetSpent(); i++) {
        const uint32_t s = start + i * structSize;
        if (compareAt(k, s + keyOffset) == 0) return (options & kSearchReturnIndex) ? i : s;
        if ((options & kSearchZeroKeyTerminates) && allZeroAt(s + keyOffset, keySize)) break;
    }
    return notFound(options);
}

uint32_t searchBinary(uint32_t key, uint32_t keySize, uint32_t start, uint32_t structSize,
                      uint32_t count, uint32_t keyOffset, uint32_t options) {
    const SearchKey k = makeKey(key, keySize, options);
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;  // (lo + hi) / 2 would wrap
        const uint32_t s = start + mid * structSize;
        const int order = compareAt(k, s + keyOffset);
        if (order == 0) return (options & kSearchReturnIndex) ? mid : s;
        if (order < 0) lo = mid + 1;
        else hi = mid;
    }
    return notFound(options);
}

uint32_t searchLinked(uint32_t key, uint32_t keySize, uint32_t start, uint32_t keyOffset,
                      uint32_t nextOffset, uint32_t options) {
    const SearchKey k = makeKey(key, keySize, options);
    for (uint32_t node = start; node != 0 && !runBudgetSpent(); node = memRead32(node + nextOffset)) {
        if (compareAt(k, node + keyOffset) == 0) return node;
        if ((options & kSearchZeroKeyTerminates) && allZeroAt(node + keyOffset, keySize)) return 0;
    }
    return 0;
}
