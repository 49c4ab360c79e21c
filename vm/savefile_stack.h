// The check that a saved stack can be resumed, made before a restore changes
// anything.
#pragma once

#include <cstdint>

// The memory a restore would bring back, read a few bytes at a time: the
// image below RamStart, the saved RAM above it.
struct SavedMemory {
    uint32_t endMem;
    // Fills out[0 .. to - from) with the bytes of [from, to), to <= endMem.
    void (*read)(const void *context, uint32_t from, uint32_t to, uint8_t *out);
    const void *context;
};

// True when the stack words [0, count) are a stack this VM could have saved:
// the stub of a save on top, and from it down to the base every frame laid
// out as function entry builds it, each below the stub over it, every stub
// of a known type whose destination fits its frame and whose resume point
// follows an instruction that pushes such a stub.
bool savedStackIsSound(const uint32_t *words, uint32_t count, const SavedMemory &memory);
