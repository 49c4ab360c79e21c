#include "vm/memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

void reportBadRead(uint32_t) { reportFatalError("Out-of-bounds memory access"); }
void reportBadWrite(uint32_t) { reportFatalError("Out-of-bounds memory access"); }

static size_t pageRound(uint64_t bytes) {
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    return size_t((bytes + page - 1) / page * page);
}

// Bytes of block needed for memory that ends at endMem.
static uint64_t blockBytes(uint32_t endMem) {
    return uint64_t(endMem) - gVM.memory.ramStart + kRamLeadIn;
}

// The RAM block is reserved as address space for the largest memory any
// story could reach, then made usable (committed) as far as EndMem needs.
static bool reserveBlock(uint64_t need) {
    // Try the whole 32-bit range first; fall back to a smaller reservation
    // (then setmemsize can refuse growth beyond it, which stories handle).
    const uint64_t wanted[] = {pageRound(uint64_t(1) << 32), pageRound(need + (uint64_t(256) << 20)),
                               pageRound(need)};
    for (uint64_t size : wanted) {
        if (size < need) continue;
        void *p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) {
            gVM.memory.ramBlock = static_cast<uint8_t *>(p);
            gVM.memory.reserved = size;
            gVM.memory.committed = 0;
            return true;
        }
    }
    return false;
}

// Makes the first `need` bytes of the block usable.  Pages beyond it are
// handed back but stay accessible: the library may still hold a pointer into
// them (a memory stream or line buffer), and writing there must not fault.
static bool commitBlock(uint64_t need) {
    MemoryState &m = gVM.memory;
    size_t want = pageRound(need);
    if (want > m.reserved) return false;
    if (want > m.committed) {
        if (mprotect(m.ramBlock + m.committed, want - m.committed, PROT_READ | PROT_WRITE) != 0)
            return false;
        m.committed = want;
    } else if (want < m.committed) {
        madvise(m.ramBlock + want, m.committed - want, MADV_DONTNEED);
    }
    return true;
}

void loadGameMemory(const uint8_t *image, uint32_t length) {
    if (length <= 35) reportFatalError("This file is too small to be a valid glulx gamefile");
    MemoryState &m = gVM.memory;
    m.image = image;
    m.imageLength = length;
    m.ramStart = 36;
    if (memRead32(kHeaderMagic) != 0x476C756C) reportFatalError("This is not a glulx game file");

    const uint32_t endMem = memRead32(kHeaderEndMem);
    const uint32_t extStart = memRead32(kHeaderExtStart);
    const uint32_t ramStart = memRead32(kHeaderRamStart);
    m.endMem = m.originalEndMem = endMem;

    struct Check {
        bool failed;
        const char *message;
    };
    const Check checks[] = {
        {ramStart <= 35, "Bad header (RamStart is too low)"},
        {ramStart > length, "Bad header (RamStart is bigger than the entire gamefile)"},
        {extStart > length, "Bad header (ExtStart is bigger than the entire gamefile)"},
        {extStart < ramStart, "Bad header (ExtStart is lower than RamStart)"},
        {endMem < extStart, "Bad header (EndMem is lower than ExtStart)"},
        {ramStart % 256 != 0, "Bad header (RamStart is not a multiple of 256)"},
        {extStart % 256 != 0, "Bad header (ExtStart is not a multiple of 256)"},
        {endMem % 256 != 0, "Bad header (EndMem is not a multiple of 256)"},
    };
    for (const Check &check : checks)
        if (check.failed) reportFatalError(check.message);

    m.ramStart = ramStart;
    m.extStart = extStart;
    const uint64_t need = blockBytes(endMem);
    if (!reserveBlock(need) || !commitBlock(need)) reportFatalError("Failed to allocate game RAM");
    // Fresh anonymous pages are zero, so only the stored part is copied.
    std::memcpy(m.ramBlock, image + (ramStart - kRamLeadIn), extStart - (ramStart - kRamLeadIn));
}

// Zeroes RAM from VM address `from` up to `to`.  Whole pages are handed back
// to the system instead of written, so clearing a large memory costs no
// memory: they read as zero when next touched.
static void zeroRam(uint32_t from, uint64_t to) {
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    const uint64_t start = blockBytes(from);  // block offset of `from`
    const uint64_t end = start + (to - from);
    const uint64_t innerStart = (start + page - 1) / page * page;
    const uint64_t innerEnd = end / page * page;
    uint8_t *const block = gVM.memory.ramBlock;
    if (innerStart >= innerEnd) {
        std::memset(block + start, 0, size_t(end - start));
        return;
    }
    std::memset(block + start, 0, size_t(innerStart - start));
    if (madvise(block + innerStart, size_t(innerEnd - innerStart), MADV_DONTNEED) != 0)
        std::memset(block + innerStart, 0, size_t(innerEnd - innerStart));
    std::memset(block + innerEnd, 0, size_t(end - innerEnd));
}

int checkGameChecksum() {
    uint32_t sum = 0;
    for (uint32_t offset = 0; offset < gVM.memory.extStart; offset += 4)
        sum += readBE32(gVM.memory.image + offset);
    const uint32_t stored = readBE32(gVM.memory.image + kHeaderChecksum);
    sum -= stored;
    return sum == stored ? 0 : 1;
}

bool memorySizeAllowed(uint32_t newEnd) {
    if (newEnd < gVM.memory.originalEndMem) return false;
    if (newEnd % 256 != 0) return false;
#ifdef VELL_FUZZ
    // Fuzzing build: memory stays small, so that no input spends its time or
    // the fuzzer's memory on copying or lending gigabytes.
    if (newEnd > (64u << 20)) return false;
#endif
    return pageRound(blockBytes(newEnd)) <= gVM.memory.reserved;
}

int changeMemorySize(uint32_t newEnd) {
    if (!memorySizeAllowed(newEnd)) return 1;
    // Pages committed now are fresh and read as zero; only the part of the
    // block that was committed before can hold bytes from earlier.
    const uint64_t usedBefore = gVM.memory.committed;
    if (!commitBlock(blockBytes(newEnd))) return 1;
    const uint64_t clearTo = std::min<uint64_t>(blockBytes(newEnd), usedBefore);
    const uint32_t endMem = gVM.memory.endMem;
    if (clearTo > blockBytes(endMem))
        zeroRam(endMem, uint64_t(endMem) + (clearTo - blockBytes(endMem)));
    gVM.memory.endMem = newEnd;
    return 0;
}

// Puts the initial bytes into RAM from `from` up to `to`: the image's up to
// ExtStart, zero above.
static void restoreInitialRam(uint64_t from, uint64_t to) {
    if (from >= to) return;
    if (from < gVM.memory.extStart) {
        const uint64_t end = std::min<uint64_t>(to, gVM.memory.extStart);
        std::memcpy(ramAt(uint32_t(from)), gVM.memory.image + from, size_t(end - from));
        from = end;
    }
    if (from < to) zeroRam(uint32_t(from), to);
}

void resetRam(uint32_t protectStart, uint32_t protectLength) {
    // The protected range, clipped to RAM; computed wide so it cannot wrap.
    const uint32_t ramStart = gVM.memory.ramStart, endMem = gVM.memory.endMem;
    uint64_t keepFrom = std::clamp<uint64_t>(protectStart, ramStart, endMem);
    uint64_t keepTo =
        std::clamp<uint64_t>(uint64_t(protectStart) + protectLength, ramStart, endMem);
    if (protectLength == 0) keepFrom = keepTo = ramStart;
    restoreInitialRam(ramStart, keepFrom);
    restoreInitialRam(keepTo, endMem);
}

void reloadGameMemory(uint32_t protectStart, uint32_t protectLength) {
    gVM.memory.endMem = gVM.memory.originalEndMem;
    resetRam(protectStart, protectLength);
}

// Which pages of RAM were ever written is read from the kernel's page map:
// a page of a private anonymous mapping that is neither present nor swapped
// out has never been written (or was handed back) and reads as zero.  When
// the map cannot be read, every page counts as in use.
void visitRamInUse(uint32_t from, uint32_t to, RamStretchVisitor visit, void *context) {
    if (from >= to) return;
    const int map = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map < 0) {
        visit(context, from, to);
        return;
    }
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    const uint64_t blockAddress = reinterpret_cast<uintptr_t>(gVM.memory.ramBlock);
    // VM address of the byte at host address h, clipped to [from, to).
    auto vmAddress = [&](uint64_t h) {
        const uint64_t a = h - blockAddress + (uint64_t(gVM.memory.ramStart) - kRamLeadIn);
        return uint32_t(std::clamp<uint64_t>(a, from, to));
    };
    const uint64_t firstPage = (blockAddress + blockBytes(from)) / page;
    const uint64_t endPage = (blockAddress + blockBytes(to) + page - 1) / page;
    constexpr uint64_t kPresent = uint64_t(1) << 63, kSwapped = uint64_t(1) << 62;
    uint64_t entries[512];
    uint64_t runStart = endPage;  // first page of the stretch in use being gathered
    for (uint64_t p = firstPage; p < endPage;) {
        const uint64_t n = std::min<uint64_t>(endPage - p, std::size(entries));
        const ssize_t got = pread(map, entries, n * 8, off_t(p * 8));
        if (got != ssize_t(n * 8)) {
            // The map failed part-way: what is left counts as in use.
            if (runStart == endPage) runStart = p;
            break;
        }
        for (uint64_t k = 0; k < n; ++k, ++p) {
            const bool used = (entries[k] & (kPresent | kSwapped)) != 0;
            if (used && runStart == endPage) runStart = p;
            if (!used && runStart != endPage) {
                visit(context, vmAddress(runStart * page), vmAddress(p * page));
                runStart = endPage;
            }
        }
    }
    close(map);
    if (runStart != endPage) visit(context, vmAddress(runStart * page), to);
}

void releaseGameMemory() {
    if (gVM.memory.ramBlock) munmap(gVM.memory.ramBlock, gVM.memory.reserved);
    gVM.memory = {};
}
