/*
 * Checks a restored stack's chain, walking from a frame through the four-word stub below each one
 * to the caller frame it names, and walks a sound chain down to a given word index.
 */
#include "vm/stack_chain.h"

#include "vm/stack.h"

namespace {

constexpr uint32_t kStubWords = 4;

bool bringsFrameBack(uint32_t type) {
    switch (type) {
    case StubType::discard: case StubType::memory: case StubType::local: case StubType::push:
    case StubType::compressedString: case StubType::number: case StubType::cString:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool chainIsSound(const uint32_t *base, uint32_t frame) {
    while (frame != 0) {
        if (frame < kStubWords) return false;
        const uint32_t *stub = base + frame - kStubWords;
        // stub[3] holds the caller's frame position in bytes, so it must be word aligned.
        if (!bringsFrameBack(stub[0]) || stub[3] % 4 != 0) return false;
        const uint32_t caller = stub[3] / 4;
        if (!frameFitsBelow(base, caller, frame - kStubWords)) return false;
        // The caller's locals must start right after its header, 12 bytes in.
        if (base[caller + 1] != kFrameHeaderWords * 4 || base[caller] % 4 != 0) return false;
        frame = caller;  // below the stub, so the walk ends
    }
    return true;
}

uint32_t soundFrameAtOrBelow(const uint32_t *base, uint32_t sound, uint32_t frame) {
    while (sound > frame) sound = base[sound - 1] / 4;
    return sound;
}
