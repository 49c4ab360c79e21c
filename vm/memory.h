// VM memory: the story header, the read-only image below RamStart and the
// writable RAM copy above it, and the one read rule and write rule that every
// access goes through.
#pragma once

#include <cstdint>

#include "vm/fatal.h"
#include "vm/state.h"

// Header field offsets (nine big-endian words).
enum : uint32_t {
    kHeaderMagic = 0,
    kHeaderVersion = 4,
    kHeaderRamStart = 8,
    kHeaderExtStart = 12,
    kHeaderEndMem = 16,
    kHeaderStackSize = 20,
    kHeaderStartFunc = 24,
    kHeaderStringTable = 28,
    kHeaderChecksum = 32,
    kHeaderSize = 36,
};

// Bytes of the image kept below RamStart in the RAM block, so a short read
// that starts up to 3 bytes below RamStart is served from one place.
constexpr uint32_t kRamLeadIn = 8;

// The image, the RAM block and the bounds are gVM.memory (vm/state.h).

[[noreturn]] void reportBadRead(uint32_t address);
[[noreturn]] void reportBadWrite(uint32_t address);

void loadGameMemory(const uint8_t *image, uint32_t length);
int checkGameChecksum();
int changeMemorySize(uint32_t newEnd);
// Whether setmemsize may set memory to end at newEnd: at or above the
// header's EndMem, a multiple of 256, within the reserved address range.
bool memorySizeAllowed(uint32_t newEnd);
void reloadGameMemory(uint32_t protectStart, uint32_t protectLength);
// Sets RAM up to EndMem to what a restart puts there (the image's bytes up to
// ExtStart, zero above), except the protected bytes.
void resetRam(uint32_t protectStart, uint32_t protectLength);
void releaseGameMemory();

// Calls visit(context, from, to), in address order, for stretches of RAM
// within [from, to) that together hold every byte there that may not be
// zero.  A page of RAM the story never wrote costs nothing to skip.
using RamStretchVisitor = void (*)(void *context, uint32_t from, uint32_t to);
void visitRamInUse(uint32_t from, uint32_t to, RamStretchVisitor visit, void *context);

inline uint32_t readBE32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint32_t readBE16(const uint8_t *p) { return (uint32_t(p[0]) << 8) | p[1]; }
inline void writeBE32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}
inline void writeBE16(uint8_t *p, uint32_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }

// Native address of RAM byte at VM address a (no check).
inline uint8_t *ramAt(uint32_t a) {
    return gVM.memory.ramBlock + (a - (gVM.memory.ramStart - kRamLeadIn));
}

// Where a read of n bytes at a comes from; reports a bad read when it lies
// outside memory.
inline const uint8_t *readPlace(uint32_t a, uint32_t n) {
    if (a <= gVM.memory.ramStart - 4) return gVM.memory.image + a;
    if (a <= gVM.memory.endMem - n) return ramAt(a);
    reportBadRead(a);
}
inline uint8_t *writePlace(uint32_t a, uint32_t n) {
    if (a >= gVM.memory.ramStart && a <= gVM.memory.endMem - n) return ramAt(a);
    reportBadWrite(a);
}

inline uint32_t memRead32(uint32_t a) { return readBE32(readPlace(a, 4)); }
inline uint32_t memRead16(uint32_t a) { return readBE16(readPlace(a, 2)); }
inline uint32_t memRead8(uint32_t a) { return *readPlace(a, 1); }
inline void memWrite32(uint32_t a, uint32_t v) { writeBE32(writePlace(a, 4), v); }
inline void memWrite16(uint32_t a, uint32_t v) { writeBE16(writePlace(a, 2), v); }
inline void memWrite8(uint32_t a, uint32_t v) { *writePlace(a, 1) = uint8_t(v); }

// Header word of the loaded image.
inline uint32_t headerWord(uint32_t offset) { return readBE32(gVM.memory.image + offset); }
