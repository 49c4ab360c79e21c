// Undo store cost per turn for a story with 1 MB of RAM of which a few pages
// change each turn, with the start-up budget of 512 KB.
//
//   bench_undo [turns] [pages changed per turn] [pages the story ever changes]
//              [KB of RAM above ExtStart]
//
// Each turn changes a few pages of a fixed working set spread over RAM.  A
// snapshot counts (and keeps alive) a copy of every page that differs from
// the image, so once the working set nears the budget no snapshot fits and
// saveundo answers 1 every turn; the count of such turns is printed.
//
// RAM above ExtStart starts as zeros that the image does not hold, so the
// first snapshot must copy it: with 512 KB or more of it no snapshot fits
// the budget at all.
//
// Prints the time of one saveundo (pushUndoState) and of one restoreundo
// (popUndoState) in steady state, the levels the budget holds, the bytes the
// budget counts and the bytes the store really holds on this host.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vm/memory.h"
#include "vm/undo.h"

namespace {

constexpr uint32_t kRamStart = 0x1000;
constexpr uint32_t kRamBytes = 1 << 20;
constexpr uint32_t kEndMem = kRamStart + kRamBytes;
uint32_t gBenchExtStart = kEndMem;
constexpr uint32_t kStackWords = 256;                     // 1 KB of stack saved

std::vector<uint8_t> makeImage() {
    std::vector<uint8_t> image(gBenchExtStart, 0);
    const uint32_t header[] = {0x476C756C, 0x00030102, kRamStart, gBenchExtStart, kEndMem, 0x10000,
                               0x24, 0, 0};
    for (uint32_t i = 0; i < 9; i++) writeBE32(&image[i * 4], header[i]);
    uint32_t x = 12345;
    for (uint32_t a = kRamStart; a < gBenchExtStart; a++) {
        x = x * 1103515245 + 12345;
        image[a] = uint8_t(x >> 16);
    }
    uint32_t sum = 0;
    for (uint32_t a = 0; a < gBenchExtStart; a += 4) sum += readBE32(&image[a]);
    writeBE32(&image[32], sum);
    return image;
}

uint32_t sTurn = 0;
uint32_t sWorkingSet = 64;
void changePages(uint32_t pages) {
    for (uint32_t i = 0; i < pages; i++) {
        const uint32_t hot = (sTurn * pages + i) % sWorkingSet;
        const uint32_t page = (hot * 61) % (kRamBytes / 256);  // spread over RAM
        memWrite32(kRamStart + page * 256 + (sTurn % 64) * 4, sTurn);
    }
    sTurn++;
}

uint64_t levels() {
    uint64_t n = 0;
    for (UndoRecord *r = gVM.undo.newest; r; r = r->prev) n++;
    return n;
}

// Bytes really allocated: records, 8-byte page pointers, stacks, own pages.
uint64_t heldBytes() {
    uint64_t bytes = 0;
    for (UndoRecord *r = gVM.undo.newest; r; r = r->prev) {
        bytes += sizeof(UndoRecord) + sizeof(const uint8_t *) * r->pageCount + r->stackBytes;
        for (uint32_t k = 0; k < r->pageCount; k++) {
            const uint8_t *page = r->pages[k];
            const uint8_t *const image = gVM.memory.image;
            const bool inImage = page >= image && page < image + gVM.memory.extStart;
            const bool shared = r->prev && k < r->prev->pageCount && r->prev->pages[k] == page;
            if (!inImage && !shared) bytes += 256;
        }
    }
    return bytes;
}

double microsSince(std::chrono::steady_clock::time_point start, uint32_t count) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now() - start).count();
    return double(ns) / 1000.0 / count;
}

}  // namespace

int main(int argc, char **argv) {
    const uint32_t turns = argc > 1 ? uint32_t(std::atoi(argv[1])) : 2000;
    const uint32_t changed = argc > 2 ? uint32_t(std::atoi(argv[2])) : 4;
    sWorkingSet = argc > 3 ? uint32_t(std::max(1, std::atoi(argv[3]))) : 64;
    const uint32_t zeroKB = argc > 4 ? uint32_t(std::atoi(argv[4])) : 0;
    gBenchExtStart = kEndMem - std::min<uint32_t>(zeroKB, kRamBytes / 1024) * 1024;

    std::vector<uint8_t> image = makeImage();
    loadGameMemory(image.data(), uint32_t(image.size()));
    initUndoStore(0x80000);
    std::vector<uint32_t> stack(kStackWords);
    for (uint32_t i = 0; i < kStackWords; i++) stack[i] = i;
    uint32_t *top = stack.data() + kStackWords;

    // Fill the store to its steady state first.
    for (uint32_t i = 0; i < 100; i++) {
        changePages(changed);
        pushUndoState(stack.data(), top);
    }

    // saveundo every turn, the budget trimming the oldest.
    uint32_t nothingKept = 0;
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < turns; i++) {
        changePages(changed);
        nothingKept += uint32_t(pushUndoState(stack.data(), top));
    }
    const double saveMicros = microsSince(start, turns);

    // restoreundo: a push and a pop per turn; the pop is timed alone.
    double popNs = 0;
    uint32_t *newTop = nullptr;
    for (uint32_t i = 0; i < turns; i++) {
        changePages(changed);
        pushUndoState(stack.data(), top);
        changePages(changed);
        auto t = std::chrono::steady_clock::now();
        popUndoState(stack.data(), 0, 0, &newTop);
        popNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - t).count());
    }

    std::printf("RAM %u KB (%u KB above ExtStart), %u of %u pages changed per turn, "
                "%u stack bytes, budget %u KB\n",
                kRamBytes / 1024, (kEndMem - gBenchExtStart) / 1024, changed, sWorkingSet,
                kStackWords * 4, 0x80000 / 1024);
    std::printf("saveundo:    %.1f us per turn\n", saveMicros);
    std::printf("restoreundo: %.1f us per turn\n", popNs / 1000.0 / turns);
    std::printf("levels held: %llu; saveundo kept nothing in %u of %u turns\n",
                (unsigned long long)levels(), nothingKept, turns);
    std::printf("budget counts: %llu bytes; really held: %llu bytes\n",
                (unsigned long long)gVM.undo.size, (unsigned long long)heldBytes());

    closeUndoStore();
    releaseGameMemory();
    return 0;
}
