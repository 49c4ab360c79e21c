// Saved games: the state of a running story (its VM stack and its RAM) as an
// IFF "FORM" of type "IFZS" holding the chunks "IFhd" (the first 128 bytes of
// the image), "Stks" (the stack words, big-endian) and "CMem" (EndMem and RAM
// XORed with the memory a restart would produce, zero runs packed as pairs).
//
// The save is built whole in memory and handed to the stream in one call. The
// restore reads and checks the whole file into scratch buffers and changes the
// stack and RAM only once all of it is valid, so a refused file leaves the
// game exactly as it was.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "glk/glk.h"
#include "glk/core/stream_store.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"
#include "vm/savefile.h"
#include "vm/stack.h"

namespace {

constexpr uint32_t kIdForm = 0x464F524D;  // "FORM"
constexpr uint32_t kIdIfzs = 0x49465A53;  // "IFZS"
constexpr uint32_t kIdIfhd = 0x49466864;  // "IFhd"
constexpr uint32_t kIdStks = 0x53746B73;  // "Stks"
constexpr uint32_t kIdCmem = 0x434D656D;  // "CMem"
constexpr uint32_t kIdentBytes = 128;

// The byte a restart puts at RAM address a.
uint8_t initialByte(uint32_t a) { return a < gExtStart ? gGameImage[a] : 0; }

// ---- Writing ----------------------------------------------------------------

// Appends to `out`, or only counts when `out` is null.
struct SaveWriter {
    uint8_t *out;
    uint64_t length;
};

void writeByte(SaveWriter &w, uint8_t b) {
    if (w.out) w.out[w.length] = b;
    w.length += 1;
}

void writeWord32(SaveWriter &w, uint32_t value) {
    if (w.out) writeBE32(w.out + w.length, value);
    w.length += 4;
}

void writeZeroRun(SaveWriter &w, uint64_t zeros) {
    for (; zeros > 256; zeros -= 256) {
        writeByte(w, 0);
        writeByte(w, 255);
    }
    if (zeros == 0) return;
    writeByte(w, 0);
    writeByte(w, uint8_t(zeros - 1));
}

// RAM against the initial memory; a run of zeros that reaches EndMem is left
// out.
void writeCompressedMemory(SaveWriter &w) {
    uint64_t zeros = 0;
    for (uint32_t a = gRamStart; a < gEndMem; ++a) {
        const uint8_t d = *ramAt(a) ^ initialByte(a);
        if (d == 0) {
            ++zeros;
            continue;
        }
        writeZeroRun(w, zeros);
        zeros = 0;
        writeByte(w, d);
    }
}

uint64_t compressedMemoryBytes() {
    SaveWriter counter{nullptr, 0};
    writeCompressedMemory(counter);
    return counter.length;
}

void writeSave(SaveWriter &w, const uint32_t *stackBase, uint32_t stackWords, uint64_t formLength,
               uint64_t memoryChunkLength) {
    writeWord32(w, kIdForm);
    writeWord32(w, uint32_t(formLength));
    writeWord32(w, kIdIfzs);
    writeWord32(w, kIdIfhd);
    writeWord32(w, kIdentBytes);
    for (uint32_t i = 0; i < kIdentBytes; ++i) writeByte(w, gGameImage[i]);
    writeWord32(w, kIdStks);
    writeWord32(w, stackWords * 4);
    for (uint32_t i = 0; i < stackWords; ++i) writeWord32(w, stackBase[i]);
    writeWord32(w, kIdCmem);
    writeWord32(w, uint32_t(memoryChunkLength));
    writeWord32(w, gEndMem);
    writeCompressedMemory(w);
    if (memoryChunkLength & 1) writeByte(w, 0);
}

// ---- Reading ----------------------------------------------------------------

struct SaveReader {
    strid_t stream;
    uint64_t consumed;  // bytes read since the start of the FORM
};

// Reads exactly n bytes (into `to`, or into nothing when it is null); a short
// read fails.
bool readBytes(SaveReader &r, uint8_t *to, uint64_t n) {
    uint8_t scratch[4096];
    while (n > 0) {
        const uint32_t want = uint32_t(std::min<uint64_t>(n, to ? 0x40000000u : sizeof scratch));
        char *place = reinterpret_cast<char *>(to ? to : scratch);
        const glui32 got = glk_get_buffer_stream(r.stream, place, want);
        r.consumed += got;
        if (got != want) return false;
        if (to) to += want;
        n -= want;
    }
    return true;
}

bool readWord32(SaveReader &r, uint32_t &value) {
    uint8_t bytes[4];
    if (!readBytes(r, bytes, 4)) return false;
    value = readBE32(bytes);
    return true;
}

// The compressed bytes of a "CMem" chunk, served one at a time.
struct ChunkBytes {
    SaveReader *reader;
    uint64_t left;  // in the chunk, not yet buffered
    uint8_t buffer[4096];
    uint32_t at, filled;
    bool failed;    // the stream came up short
};

// False at the end of the chunk or when the stream fails.
bool nextByte(ChunkBytes &c, uint8_t &b) {
    if (c.at == c.filled) {
        if (c.left == 0) return false;
        const uint32_t n = uint32_t(std::min<uint64_t>(c.left, sizeof c.buffer));
        if (!readBytes(*c.reader, c.buffer, n)) {
            c.failed = true;
            return false;
        }
        c.left -= n;
        c.at = 0;
        c.filled = n;
    }
    b = c.buffer[c.at++];
    return true;
}

bool chunkExhausted(const ChunkBytes &c) { return c.left == 0 && c.at == c.filled; }

// What a restore has read so far; nothing of the game changes until all of
// it is in.
struct RestoreScratch {
    bool haveIdent = false, haveStack = false, haveMemory = false;
    uint32_t *stack = nullptr;
    uint32_t stackWords = 0;
    uint8_t *ram = nullptr;  // RamStart up to EndMem
};

bool readIdentChunk(SaveReader &r, RestoreScratch &s, uint32_t length) {
    if (s.haveIdent || length != kIdentBytes) return false;
    uint8_t ident[kIdentBytes];
    if (!readBytes(r, ident, kIdentBytes)) return false;
    if (std::memcmp(ident, gGameImage, kIdentBytes) != 0) return false;
    s.haveIdent = true;
    return true;
}

bool readStackChunk(SaveReader &r, RestoreScratch &s, uint32_t length) {
    const uint32_t stackLimit = headerWord(kHeaderStackSize) & ~3u;
    if (s.haveStack || length % 4 != 0 || length > stackLimit) return false;
    s.stack = static_cast<uint32_t *>(std::malloc(std::max<uint32_t>(length, 4)));
    if (!s.stack) return false;
    s.haveStack = true;
    s.stackWords = length / 4;
    uint8_t bytes[4];
    for (uint32_t i = 0; i < s.stackWords; ++i) {
        if (!readBytes(r, bytes, 4)) return false;
        s.stack[i] = readBE32(bytes);
    }
    return true;
}

bool readMemoryChunk(SaveReader &r, RestoreScratch &s, uint32_t length) {
    if (s.haveMemory || length < 4) return false;
    uint32_t endMem = 0;
    if (!readWord32(r, endMem) || endMem != gEndMem) return false;
    const uint32_t ramBytes = gEndMem - gRamStart;
    s.ram = static_cast<uint8_t *>(std::malloc(std::max<uint32_t>(ramBytes, 1)));
    if (!s.ram) return false;
    s.haveMemory = true;
    for (uint32_t a = gRamStart; a < gEndMem; ++a) s.ram[a - gRamStart] = initialByte(a);

    ChunkBytes bytes{&r, uint64_t(length) - 4, {}, 0, 0, false};
    uint64_t i = gRamStart;
    uint8_t b = 0;
    while (i < gEndMem && nextByte(bytes, b)) {
        if (b != 0) {
            s.ram[i - gRamStart] = b ^ initialByte(uint32_t(i));
            ++i;
            continue;
        }
        uint8_t count = 0;
        if (!nextByte(bytes, count)) return false;  // the count lies past the chunk
        i += uint64_t(count) + 1;  // zero run: the initial bytes stay
    }
    return !bytes.failed && chunkExhausted(bytes);
}

// The top of a saved stack must be the stub of the save that wrote it, over a
// frame laid out the way function entry builds one, so that the interpreter
// can resume there.
bool savedStackIsSound(const uint32_t *words, uint32_t count) {
    if (count < 3 + 4) return false;
    const uint32_t stub = count - 4;
    const uint32_t type = words[stub], destination = words[stub + 1], framePosition = words[stub + 3];
    if (type > 3 || framePosition % 4 != 0) return false;
    const uint64_t frame = framePosition / 4;
    if (frame + 3 > stub) return false;
    const uint32_t frameLength = words[frame], localsPosition = words[frame + 1];
    if (localsPosition != 12 || frameLength < 12 || frameLength % 4 != 0) return false;
    if (frame + frameLength / 4 > stub) return false;
    const uint32_t locals = (frameLength - 12) / 4;
    const uint32_t format = locals == 0 ? 0 : 0x04000000u | (std::min<uint32_t>(locals, 255) << 16);
    if (words[frame + 2] != format) return false;
    if (type == 1) return destination >= gRamStart && uint64_t(destination) + 4 <= gEndMem;
    if (type == 2) return destination / 4 < locals;
    return true;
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
    return s.haveIdent && s.haveStack && s.haveMemory &&
           savedStackIsSound(s.stack, s.stackWords);
}

// RAM takes the restored bytes, except the protected range.
void commitMemory(const uint8_t *ram, uint32_t protectStart, uint32_t protectLength) {
    uint64_t keepFrom = std::clamp<uint64_t>(protectStart, gRamStart, gEndMem);
    uint64_t keepTo = std::clamp<uint64_t>(uint64_t(protectStart) + protectLength, gRamStart, gEndMem);
    if (protectLength == 0) keepFrom = keepTo = gRamStart;
    std::memcpy(ramAt(gRamStart), ram, keepFrom - gRamStart);
    std::memcpy(ramAt(uint32_t(keepTo)), ram + (keepTo - gRamStart), gEndMem - keepTo);
}

}  // namespace

uint32_t saveGameState(uint32_t *stackBase, uint32_t *stackTop, uint32_t streamId) {
    strid_t stream = findStreamById(streamId);
    if (!stream) return 1;
    const uint32_t stackWords = uint32_t(stackTop - stackBase);
    const uint64_t memoryChunkLength = 4 + compressedMemoryBytes();
    const uint64_t formLength = 4 + (8 + kIdentBytes) + (8 + uint64_t(stackWords) * 4) +
                                (8 + memoryChunkLength) + (memoryChunkLength & 1);
    const uint64_t total = 8 + formLength;
    if (total > 0xFFFFFFFFu) return 1;
    auto *bytes = static_cast<uint8_t *>(std::malloc(total));
    if (!bytes) return 1;
    SaveWriter writer{bytes, 0};
    writeSave(writer, stackBase, stackWords, formLength, memoryChunkLength);
    const bool stored = stream_store_buffer(stream, reinterpret_cast<const char *>(bytes), glui32(total));
    std::free(bytes);
    return stored ? 0 : 1;
}

uint32_t restoreGameState(uint32_t *stackBase, uint32_t streamId, uint32_t protectStart,
                          uint32_t protectLength) {
    strid_t stream = findStreamById(streamId);
    if (!stream) return 1;
    SaveReader reader{stream, 0};
    RestoreScratch scratch;
    const bool valid = readChunks(reader, scratch);
    if (valid) {
        std::memcpy(stackBase, scratch.stack, size_t(scratch.stackWords) * 4);
        gStackPointer = stackBase + scratch.stackWords;
        commitMemory(scratch.ram, protectStart, protectLength);
    }
    std::free(scratch.stack);
    std::free(scratch.ram);
    return valid ? 0 : 1;
}
