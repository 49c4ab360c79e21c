#include "vm/undo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vm/memory.h"

namespace {

// `text` is the check as its message words it.
#define UNDO_CHECK(condition, text) undoCheck((condition), text, __LINE__)

void undoCheck(bool holds, const char *text, int line) {
    if (holds) return;
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, line, text);
    std::abort();
}

void *allocateOrDie(size_t bytes, const char *message) {
    void *p = std::malloc(std::max<size_t>(bytes, 1));
    if (!p) reportFatalError(message);
    return p;
}

bool pointsIntoImage(const uint8_t *page) {
    const auto at = reinterpret_cast<uintptr_t>(page);
    const auto image = reinterpret_cast<uintptr_t>(gVM.memory.image);
    return at >= image && at < image + gVM.memory.extStart;
}

uint32_t pageAddress(uint32_t k) { return gVM.memory.ramStart + k * kUndoPageBytes; }

// The page k of a new record: shared when RAM still holds its bytes, else a
// fresh copy (counted in `size`).
const uint8_t *snapshotPage(uint32_t k, uint64_t &size) {
    const uint32_t p = pageAddress(k);
    const uint8_t *ram = ramAt(p);
    const uint8_t *candidate = nullptr;
    if (gVM.undo.newest) {
        if (k < gVM.undo.newest->pageCount) candidate = gVM.undo.newest->pages[k];
    } else if (p < gVM.memory.extStart) {
        candidate = gVM.memory.image + p;
    }
    if (candidate && std::memcmp(candidate, ram, kUndoPageBytes) == 0) return candidate;
    auto *page = static_cast<uint8_t *>(allocateOrDie(kUndoPageBytes, "Couldn't allocate memory for undo"));
    std::memcpy(page, ram, kUndoPageBytes);
    size += kUndoPageBytes;
    return page;
}

bool sharesPage(const UndoRecord *neighbour, uint32_t k, const uint8_t *page) {
    return neighbour && k < neighbour->pageCount && neighbour->pages[k] == page;
}

// Copies a record's page back to RAM at p, leaving the bytes in
// [protectStart, protectEnd) as they are.
void restorePage(const uint8_t *page, uint32_t p, uint64_t protectStart, uint64_t protectEnd) {
    uint8_t *ram = ramAt(p);
    const uint64_t from = std::max<uint64_t>(p, protectStart);
    const uint64_t to = std::min<uint64_t>(uint64_t(p) + kUndoPageBytes, protectEnd);
    if (from >= to) {
        std::memcpy(ram, page, kUndoPageBytes);
        return;
    }
    const uint32_t keepFrom = uint32_t(from - p), keepTo = uint32_t(to - p);
    std::memcpy(ram, page, keepFrom);
    std::memcpy(ram + keepTo, page + keepTo, kUndoPageBytes - keepTo);
}

// The store after a push whose record alone is over the budget: empty, and
// the story learns that nothing was kept.
uint32_t discardOverBudget() {
    clearUndoStore();
    return 1;
}

// Frees the pages a record under construction copied (its first `filled`
// slots), then the record itself; shared pages and image bytes stay.
void freeNewPages(UndoRecord *record, uint32_t filled) {
    for (uint32_t k = 0; k < filled; k++) {
        const uint8_t *page = record->pages[k];
        if (!pointsIntoImage(page) && !sharesPage(gVM.undo.newest, k, page))
            std::free(const_cast<uint8_t *>(page));
    }
    std::free(record->pages);
    std::free(record->stack);
    std::free(record);
}

}  // namespace

void initUndoStore(uint32_t budget) { gVM.undo = {nullptr, 0, budget}; }

uint32_t pushUndoState(uint32_t *stackBase, uint32_t *stackTop) {
    const uint32_t stackBytes = uint32_t(stackTop - stackBase) * 4;
    const uint32_t pageCount = (gVM.memory.endMem - gVM.memory.ramStart) / kUndoPageBytes;
    uint64_t size = kUndoRecordCost + kUndoPageSlotCost * pageCount + stackBytes;
    // A record that alone is over the budget would empty the store once
    // pushed; empty it now instead of copying a memory that may be huge.
    if (size > gVM.undo.budget) return discardOverBudget();

    auto *record = static_cast<UndoRecord *>(allocateOrDie(sizeof(UndoRecord), "Couldn't allocate undo record"));
    record->endMem = gVM.memory.endMem;
    record->pageCount = pageCount;
    record->pages = static_cast<const uint8_t **>(
        allocateOrDie(sizeof(const uint8_t *) * pageCount, "Couldn't allocate memory for undo"));
    record->stackBytes = stackBytes;
    record->stack = static_cast<uint32_t *>(allocateOrDie(stackBytes, "Couldn't allocate memory for undo"));
    std::memcpy(record->stack, stackBase, stackBytes);
    record->prev = record->next = nullptr;

    for (uint32_t k = 0; k < pageCount; k++) {
        record->pages[k] = snapshotPage(k, size);
        if (size > gVM.undo.budget) {
            freeNewPages(record, k + 1);
            return discardOverBudget();
        }
    }

    record->prev = gVM.undo.newest;
    if (gVM.undo.newest) gVM.undo.newest->next = record;
    gVM.undo.newest = record;
    gVM.undo.size += size;

    trimUndoStore(0);
    return gVM.undo.newest ? 0 : 1;
}

uint32_t popUndoState(uint32_t *stackBase, uint32_t protectStart, uint32_t protectLength,
                      uint32_t **stackTop) {
    UndoRecord *record = gVM.undo.newest;
    if (!record) return 1;

    std::memcpy(stackBase, record->stack, record->stackBytes);
    *stackTop = stackBase + record->stackBytes / 4;

    const uint32_t limit = std::min(gVM.memory.endMem, record->endMem);
    const uint64_t protectEnd = uint64_t(protectStart) + protectLength;
    for (uint32_t k = 0; k < record->pageCount && pageAddress(k) < limit; k++) {
        restorePage(record->pages[k], pageAddress(k), protectStart, protectEnd);
    }

    gVM.undo.newest = record->prev;
    freeUndoRecord(record);
    if (gVM.undo.newest) gVM.undo.newest->next = nullptr;
    else UNDO_CHECK(gVM.undo.size == 0, "gUndoSize == 0");
    return 0;
}

void trimUndoStore(uint64_t extra) {
    if (!gVM.undo.newest) return;
    UndoRecord *oldest = gVM.undo.newest;
    while (oldest->prev) oldest = oldest->prev;
    while (gVM.undo.size + extra > gVM.undo.budget) {
        if (oldest->next) {
            UndoRecord *newer = oldest->next;
            UNDO_CHECK(newer->prev == oldest, "newer->prev == oldest");
            freeUndoRecord(oldest);  // still linked, so pages it shares with newer stay
            newer->prev = nullptr;
            oldest = newer;
        } else {
            UNDO_CHECK(oldest == gVM.undo.newest, "oldest == gUndo");
            gVM.undo.newest = nullptr;
            freeUndoRecord(oldest);
            UNDO_CHECK(gVM.undo.size == 0, "gUndoSize == 0");
            return;
        }
    }
}

void clearUndoStore() {
    // Every record has a cost, so only an empty store fits an extra of the
    // whole budget.
    trimUndoStore(gVM.undo.budget);
    UNDO_CHECK(gVM.undo.newest == nullptr, "gUndo == nullptr");
    UNDO_CHECK(gVM.undo.size == 0, "gUndoSize == 0");
}

void closeUndoStore() { clearUndoStore(); }

void freeUndoRecord(UndoRecord *record) {
    for (uint32_t k = 0; k < record->pageCount; k++) {
        const uint8_t *page = record->pages[k];
        // Image bytes are never owned or counted.
        if (pointsIntoImage(page)) continue;
        if (sharesPage(record->prev, k, page) || sharesPage(record->next, k, page)) continue;
        std::free(const_cast<uint8_t *>(page));
        gVM.undo.size -= kUndoPageBytes;
    }
    gVM.undo.size -= kUndoPageSlotCost * record->pageCount + record->stackBytes + kUndoRecordCost;
    std::free(record->pages);
    std::free(record->stack);
    std::free(record);
}
