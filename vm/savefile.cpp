// Saved games: the state of a running story (its VM stack and its RAM) as an
// IFF "FORM" of type "IFZS" holding the chunks "IFhd" (the first 128 bytes of
// the image), "Stks" (the stack words, big-endian) and "CMem" (EndMem and RAM
// XORed with the memory a restart would produce, zero runs packed as pairs).
//
// Memory is handled page by page: RAM above ExtStart that the story never
// wrote is zero, so the save skips it without reading it, and the restore
// resets RAM the way a restart does (handing unused pages back) and then
// writes only the bytes the file changes.  The save is built whole in memory
// and handed to the stream in one call.  The restore reads the whole file
// into scratch buffers, each allocated once at its chunk's length after that
// length is found within the file, and checks all of it before it changes the
// memory size, the stack or RAM, so a refused file leaves the game exactly as
// it was.  Running out of memory on the way is one more reason to refuse.
// Between steps of 16 MiB both ask the host whether they are given up (a
// second ending signal), and fail if so: a large memory takes seconds, and
// the player who insists on leaving should not wait for it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "glk/glk.h"
#include "vm/glk_host.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"
#include "vm/savefile.h"
#include "vm/savefile_stack.h"
#include "vm/stack.h"

namespace {

constexpr uint32_t kIdForm = 0x464F524D;  // "FORM"
constexpr uint32_t kIdIfzs = 0x49465A53;  // "IFZS"
constexpr uint32_t kIdIfhd = 0x49466864;  // "IFhd"
constexpr uint32_t kIdStks = 0x53746B73;  // "Stks"
constexpr uint32_t kIdCmem = 0x434D656D;  // "CMem"
constexpr uint32_t kIdentBytes = 128;

// The byte a restart puts at RAM address a.
uint8_t initialByte(uint32_t a) { return a < gVM.memory.extStart ? gVM.memory.image[a] : 0; }

// ---- Writing ----------------------------------------------------------------

// The run coding of RAM against the initial memory, appended to `out` or
// only counted when `out` is null.
struct MemoryEncoder {
    uint8_t *out;
    uint64_t length;
    uint64_t zeros;  // zero differences met and not yet written
    uint32_t next;   // the address up to which RAM is accounted for
};

void putByte(MemoryEncoder &e, uint8_t b) {
    if (e.out) e.out[e.length] = b;
    e.length += 1;
}

// A run of n zeros is written as pairs (0, k - 1) of at most 256 zeros, the
// full ones first.
void putZeroRun(MemoryEncoder &e) {
    if (e.zeros == 0) return;
    const uint64_t pairs = (e.zeros - 1) / 256 + 1;
    if (e.out) {
        uint8_t *p = e.out + e.length;
        for (uint64_t k = 0; k + 1 < pairs; ++k, p += 2) {
            p[0] = 0;
            p[1] = 255;
        }
        p[0] = 0;
        p[1] = uint8_t((e.zeros - 1) % 256);
    }
    e.length += 2 * pairs;
    e.zeros = 0;
}

// RAM [from, to) against the initial bytes (the image's below ExtStart,
// zero above), eight bytes at a time while they do not differ.
void encodeStretch(MemoryEncoder &e, uint32_t from, uint32_t to) {
    e.zeros += from - e.next;
    const uint8_t *ram = ramAt(from);
    const uint8_t *initial = from < gVM.memory.extStart ? gVM.memory.image + from : nullptr;
    const uint64_t n = uint64_t(to) - from;
    for (uint64_t i = 0; i < n;) {
        if (n - i >= 8) {
            uint64_t now, before = 0;
            std::memcpy(&now, ram + i, 8);
            if (initial) std::memcpy(&before, initial + i, 8);
            if (now == before) {
                e.zeros += 8;
                i += 8;
                continue;
            }
        }
        const uint8_t d = ram[i] ^ (initial ? initial[i] : 0);
        if (d == 0) {
            ++e.zeros;
        } else {
            putZeroRun(e);
            putByte(e, d);
        }
        ++i;
    }
    e.next = to;
}

struct RamStretch {
    uint32_t from, to;
};

void addStretch(void *context, uint32_t from, uint32_t to) {
    static_cast<std::vector<RamStretch> *>(context)->push_back({from, to});
}

// The parts of RAM a save must read: all of the initialised part, and of the
// rest only the pages that may hold something.
std::vector<RamStretch> stretchesToSave() {
    std::vector<RamStretch> stretches;
    const uint32_t initialised = std::min(gVM.memory.extStart, gVM.memory.endMem);
    if (gVM.memory.ramStart < initialised) stretches.push_back({gVM.memory.ramStart, initialised});
    visitRamInUse(initialised, gVM.memory.endMem, addStretch, &stretches);
    return stretches;
}

// Whether the host wants the save or restore under way given up.
bool saveAbandoned() {
    bool (*abandoned)() = gVM.glk.host->saveAbandoned;
    return abandoned && abandoned();
}

// How much memory a save encodes, or a restore reads or checks, between
// two questions whether it is given up.
constexpr uint32_t kStepBytes = 16u << 20;

// The compressed memory; a run of zeros that reaches EndMem is left out.
// False when the save is given up on the way.
bool encodeMemory(MemoryEncoder &e, const std::vector<RamStretch> &stretches) {
    e.next = gVM.memory.ramStart;
    for (const RamStretch &s : stretches) {
        for (uint32_t from = s.from; from < s.to;) {
            if (saveAbandoned()) return false;
            const uint32_t to = s.to - from > kStepBytes ? from + kStepBytes : s.to;
            encodeStretch(e, from, to);
            from = to;
        }
    }
    return true;
}

void putWord32(uint8_t *&out, uint32_t value) {
    writeBE32(out, value);
    out += 4;
}

// ---- Reading ----------------------------------------------------------------

// Every block a restore allocates is a ScratchArray, taken without throwing,
// so running out of memory fails the restore like a damaged file does.
// A test's check may fail any of them (vm/savefile.h).
RestoreAllocationCheck gAllocationCheck = nullptr;

// Items of a trivially copyable type in one malloc'd block, freed with it.
template <typename T>
struct ScratchArray {
    T *items = nullptr;
    size_t size = 0;
    ScratchArray() = default;
    ScratchArray(const ScratchArray &) = delete;
    ScratchArray &operator=(const ScratchArray &) = delete;
    ~ScratchArray() { std::free(items); }
};

// Makes the block hold exactly `capacity` items, keeping the first `size`;
// false, with the block as it was, when memory runs out.
template <typename T>
bool reserveExactly(ScratchArray<T> &a, uint64_t capacity) {
    if (capacity > SIZE_MAX / sizeof(T)) return false;
    const size_t bytes = size_t(capacity) * sizeof(T);
    if (gAllocationCheck && !gAllocationCheck(bytes)) return false;
    void *block = std::realloc(a.items, bytes ? bytes : 1);
    if (!block) return false;
    a.items = static_cast<T *>(block);
    return true;
}

constexpr uint64_t kSizeUnknown = ~uint64_t(0);

struct SaveReader {
    strid_t stream;
    uint64_t consumed;   // bytes read since the start of the FORM
    uint64_t available;  // bytes the stream holds from there, or kSizeUnknown
};

// The bytes the stream holds from its position on, found by seeking to its
// end and back.  A stream that cannot seek tells position 0 wherever it is,
// as does an empty file; both count as unknown, as does a position too large
// to seek back to.
uint64_t bytesLeftInStream(strid_t stream) {
    const GlkHost &glk = *gVM.glk.host;
    const glui32 start = glk.getPosition(stream);
    if (start > 0x7FFFFFFFu) return kSizeUnknown;
    glk.setPosition(stream, 0, seekmode_End);
    const glui32 end = glk.getPosition(stream);
    glk.setPosition(stream, glsi32(start), seekmode_Start);
    if (end <= start || end == 0xFFFFFFFFu || glk.getPosition(stream) != start) return kSizeUnknown;
    return end - start;
}

// Reads exactly n bytes (into `to`, or into nothing when it is null); a short
// read fails.
bool readBytes(SaveReader &r, uint8_t *to, uint64_t n) {
    uint8_t scratch[4096];
    while (n > 0) {
        if (saveAbandoned()) return false;
        const uint32_t want = uint32_t(std::min<uint64_t>(n, to ? kStepBytes : sizeof scratch));
        char *place = reinterpret_cast<char *>(to ? to : scratch);
        const glui32 got = gVM.glk.host->getBufferStream(r.stream, place, want);
        r.consumed += got;
        if (got != want) return false;
        if (to) to += want;
        n -= want;
    }
    return true;
}

// Appends the next `count` items' bytes, as the file has them, to `a`.  When
// the stream's size is known, a length it does not hold fails before any
// memory is taken and the block is allocated once; otherwise the block grows
// a step at a time as the bytes arrive, each step by exactly what it needs,
// so a length that the file does not back still costs no memory.
template <typename T>
bool readAppending(SaveReader &r, ScratchArray<T> &a, uint64_t count) {
    if (r.available != kSizeUnknown) {
        const uint64_t left = r.available - std::min(r.consumed, r.available);
        if (count > left / sizeof(T) || !reserveExactly(a, a.size + count)) return false;
        if (!readBytes(r, reinterpret_cast<uint8_t *>(a.items + a.size), count * sizeof(T))) return false;
        a.size += size_t(count);
        return true;
    }
    constexpr uint64_t kStep = (1 << 20) / sizeof(T);
    while (count > 0) {
        const uint64_t want = std::min(count, kStep);
        if (!reserveExactly(a, a.size + want)) return false;
        if (!readBytes(r, reinterpret_cast<uint8_t *>(a.items + a.size), want * sizeof(T))) return false;
        a.size += size_t(want);
        count -= want;
    }
    return true;
}

bool readWord32(SaveReader &r, uint32_t &value) {
    uint8_t bytes[4];
    if (!readBytes(r, bytes, 4)) return false;
    value = readBE32(bytes);
    return true;
}

// Where the decoding of the compressed memory stands every so often, so that
// a few bytes of the restored memory can be had without decoding from the
// start.
struct MemoryCheckpoint {
    uint64_t address;
    size_t offset;
};
constexpr size_t kCheckpointSpacing = 4096;

// What a restore has read so far; nothing of the game changes until all of
// it is in and checked.
struct RestoreScratch {
    bool haveIdent = false, haveStack = false, haveMemory = false;
    ScratchArray<uint32_t> stack;
    uint32_t endMem = 0;
    ScratchArray<uint8_t> memory;  // the compressed bytes of "CMem"
    ScratchArray<MemoryCheckpoint> checkpoints;
};

bool readIdentChunk(SaveReader &r, RestoreScratch &s, uint32_t length) {
    if (s.haveIdent || length != kIdentBytes) return false;
    uint8_t ident[kIdentBytes];
    if (!readBytes(r, ident, kIdentBytes)) return false;
    if (std::memcmp(ident, gVM.memory.image, kIdentBytes) != 0) return false;
    s.haveIdent = true;
    return true;
}

bool readStackChunk(SaveReader &r, RestoreScratch &s, uint32_t length) {
    const uint32_t stackLimit = headerWord(kHeaderStackSize) & ~3u;
    if (s.haveStack || length % 4 != 0 || length > stackLimit) return false;
    s.haveStack = true;
    if (!readAppending(r, s.stack, length / 4)) return false;
    // Each word is read in place from its big-endian bytes.
    for (size_t i = 0; i < s.stack.size; ++i)
        s.stack.items[i] = readBE32(reinterpret_cast<const uint8_t *>(&s.stack.items[i]));
    return true;
}

bool readMemoryChunk(SaveReader &r, RestoreScratch &s, uint32_t length) {
    if (s.haveMemory || length < 4) return false;
    s.haveMemory = true;
    return readWord32(r, s.endMem) && readAppending(r, s.memory, length - 4);
}

bool readChunks(SaveReader &r, RestoreScratch &s) {
    uint32_t word = 0, formLength = 0;
    if (!readWord32(r, word) || word != kIdForm) return false;
    if (!readWord32(r, formLength)) return false;
    const uint64_t formEnd = 8 + uint64_t(formLength);
    if (!readWord32(r, word) || word != kIdIfzs) return false;
    while (r.consumed < formEnd) {
        uint32_t type = 0, length = 0;
        if (formEnd - r.consumed < 8) return false;
        if (!readWord32(r, type) || !readWord32(r, length)) return false;
        const uint64_t chunkEnd = r.consumed + length;
        if (chunkEnd > formEnd) return false;
        bool read;
        switch (type) {
        case kIdIfhd: read = readIdentChunk(r, s, length); break;
        case kIdStks: read = readStackChunk(r, s, length); break;
        case kIdCmem: read = readMemoryChunk(r, s, length); break;
        default: read = readBytes(r, nullptr, length); break;
        }
        if (!read || r.consumed != chunkEnd) return false;
        // The pad byte after an odd chunk, unless the FORM ends first.
        if ((length & 1) && r.consumed < formEnd && !readBytes(r, nullptr, 1)) return false;
    }
    return s.haveIdent && s.haveStack && s.haveMemory;
}

// Decodes the compressed memory without applying it: it must stop exactly
// at its end once memory is full, and every zero needs its count.  Notes
// checkpoints on the way.
bool compressedMemoryIsSound(RestoreScratch &s) {
    const uint8_t *c = s.memory.items;
    const size_t size = s.memory.size;
    ScratchArray<MemoryCheckpoint> &marks = s.checkpoints;
    // One checkpoint at most for each spacing's worth of bytes.
    if (!reserveExactly(marks, (uint64_t(size) + kCheckpointSpacing - 1) / kCheckpointSpacing)) return false;
    uint64_t i = gVM.memory.ramStart;
    size_t k = 0, nextQuestion = kStepBytes;
    while (i < s.endMem && k < size) {
        if (k >= nextQuestion) {
            if (saveAbandoned()) return false;
            nextQuestion += kStepBytes;
        }
        if (k >= marks.size * kCheckpointSpacing) marks.items[marks.size++] = {i, k};
        if (c[k++] != 0) {
            ++i;
            continue;
        }
        if (k == size) return false;  // the count lies past the chunk
        i += uint64_t(c[k++]) + 1;
    }
    return k == size;
}

// The protected bytes [from, to), clipped to RAM up to `endMem`.
struct KeptRange {
    uint64_t from, to;
};

KeptRange keptRange(uint32_t protectStart, uint32_t protectLength, uint32_t endMem) {
    const uint32_t ramStart = gVM.memory.ramStart;
    if (protectLength == 0) return {ramStart, ramStart};
    return {std::clamp<uint64_t>(protectStart, ramStart, endMem),
            std::clamp<uint64_t>(uint64_t(protectStart) + protectLength, ramStart, endMem)};
}

bool kept(const KeptRange &range, uint64_t a) { return a >= range.from && a < range.to; }

// The restored memory as the stack check reads it: what the file gives, and
// the protected bytes as they are now.
struct RestoredMemory {
    const RestoreScratch *scratch;
    KeptRange keep;
};

void readRestored(const void *context, uint32_t from, uint32_t to, uint8_t *out) {
    const RestoredMemory &m = *static_cast<const RestoredMemory *>(context);
    for (uint32_t a = from; a < to; ++a) out[a - from] = initialByte(a);
    if (to <= gVM.memory.ramStart) return;
    // Decode from the last checkpoint at or before the first RAM byte wanted.
    const ScratchArray<MemoryCheckpoint> &marks = m.scratch->checkpoints;
    const uint64_t first = std::max(from, gVM.memory.ramStart);
    const MemoryCheckpoint *after =
        std::upper_bound(marks.items, marks.items + marks.size, first,
                         [](uint64_t a, const MemoryCheckpoint &c) { return a < c.address; });
    if (after != marks.items) {
        const uint8_t *c = m.scratch->memory.items;
        const size_t size = m.scratch->memory.size;
        uint64_t i = after[-1].address;
        for (size_t k = after[-1].offset; i < to && k < size;) {
            const uint8_t b = c[k++];
            if (b == 0) {
                i += uint64_t(c[k++]) + 1;
                continue;
            }
            if (i >= first) out[i - from] ^= b;
            ++i;
        }
    }
    for (uint64_t a = std::max<uint64_t>(first, m.keep.from); a < std::min<uint64_t>(to, m.keep.to); ++a)
        out[a - from] = a < gVM.memory.endMem ? *ramAt(uint32_t(a)) : 0;
}

// RAM, already reset to its initial bytes, takes the differences the file
// holds, except in the protected range.
void applyCompressedMemory(const RestoreScratch &s, const KeptRange &keep) {
    const uint8_t *c = s.memory.items;
    uint64_t i = gVM.memory.ramStart;
    for (size_t k = 0; i < gVM.memory.endMem && k < s.memory.size;) {
        const uint8_t b = c[k++];
        if (b == 0) {
            i += uint64_t(c[k++]) + 1;
            continue;
        }
        if (!kept(keep, i)) *ramAt(uint32_t(i)) ^= b;
        ++i;
    }
}

}  // namespace

void setRestoreAllocationCheck(RestoreAllocationCheck check) { gAllocationCheck = check; }

uint32_t saveGameState(uint32_t *stackBase, uint32_t *stackTop, uint32_t streamId) {
    strid_t stream = findStreamById(streamId);
    if (!stream) return 1;
    const uint32_t stackWords = uint32_t(stackTop - stackBase);
    const std::vector<RamStretch> stretches = stretchesToSave();
    MemoryEncoder counter{nullptr, 0, 0, 0};
    if (!encodeMemory(counter, stretches)) return 1;
    const uint64_t memoryChunkLength = 4 + counter.length;
    const uint64_t formLength = 4 + (8 + kIdentBytes) + (8 + uint64_t(stackWords) * 4) +
                                (8 + memoryChunkLength) + (memoryChunkLength & 1);
    const uint64_t total = 8 + formLength;
    if (total > 0xFFFFFFFFu) return 1;
    auto *bytes = static_cast<uint8_t *>(std::malloc(total));
    if (!bytes) return 1;

    uint8_t *out = bytes;
    putWord32(out, kIdForm);
    putWord32(out, uint32_t(formLength));
    putWord32(out, kIdIfzs);
    putWord32(out, kIdIfhd);
    putWord32(out, kIdentBytes);
    std::memcpy(out, gVM.memory.image, kIdentBytes);
    out += kIdentBytes;
    putWord32(out, kIdStks);
    putWord32(out, stackWords * 4);
    for (uint32_t i = 0; i < stackWords; ++i) putWord32(out, stackBase[i]);
    putWord32(out, kIdCmem);
    putWord32(out, uint32_t(memoryChunkLength));
    putWord32(out, gVM.memory.endMem);
    MemoryEncoder writer{out, 0, 0, 0};
    const bool encoded = encodeMemory(writer, stretches);
    if (memoryChunkLength & 1) out[writer.length] = 0;

    const bool stored = encoded && gVM.glk.host->storeBuffer(stream, reinterpret_cast<const char *>(bytes),
                                                             glui32(total));
    std::free(bytes);
    return stored ? 0 : 1;
}

uint32_t restoreGameState(uint32_t *stackBase, uint32_t streamId, uint32_t protectStart,
                          uint32_t protectLength) {
    strid_t stream = findStreamById(streamId);
    if (!stream) return 1;
    SaveReader reader{stream, 0, bytesLeftInStream(stream)};
    RestoreScratch scratch;
    if (!readChunks(reader, scratch)) return 1;
    // The memory size the file records, as setmemsize would set it.
    if (!memorySizeAllowed(scratch.endMem) || !compressedMemoryIsSound(scratch)) return 1;
    const RestoredMemory restored{&scratch, keptRange(protectStart, protectLength, scratch.endMem)};
    const SavedMemory view{scratch.endMem, readRestored, &restored};
    if (!savedStackIsSound(scratch.stack.items, uint32_t(scratch.stack.size), view)) return 1;

    // From here only the change of memory size can fail (the system may not
    // make more pages usable), and a refused change leaves memory as it was;
    // what follows only writes memory that is already there.
    if (changeMemorySize(scratch.endMem) != 0) return 1;
    std::memcpy(stackBase, scratch.stack.items, scratch.stack.size * 4);
    gVM.stack.pointer = stackBase + scratch.stack.size;
    resetRam(protectStart, protectLength);
    applyCompressedMemory(scratch, keptRange(protectStart, protectLength, gVM.memory.endMem));
    return 0;
}
