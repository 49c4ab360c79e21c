// The chain of frames and call stubs on the VM stack, and which pops of a
// stub need their checks.
//
// Below every frame but the one at the base lies the stub that was pushed
// just before it was entered, and that stub names the frame of its caller.
// Function entry builds frames and the stub operations push stubs; a story
// can write neither, because it reaches nothing below its frame's values.
// So a chain that the VM built, or that was found sound, stays sound, and a
// return need not check the stub and frame it pops.  A stub reached another
// way is not part of any chain the VM knows: the one a throw lands on, with
// its story-chosen token, or one that a printing task asks to pop.  Those
// pops are checked, and so is every pop after them until control is back
// in a frame whose chain is known to be sound.
#pragma once

#include <cstdint>

// Frame header words as function entry writes them.
constexpr uint32_t kFrameHeaderWords = 3;  // frame length, locals position, format

// Whether the words at word index `frame` hold a frame header that lies
// wholly below word index `limit`, with its locals inside the frame: what
// the pop of a stub checks before it brings a frame back.
inline bool frameFitsBelow(const uint32_t *base, uint32_t frame, uint32_t limit) {
    // Word counts stay below 2^30, so these sums cannot wrap.
    if (frame + 2 > limit) return false;
    const uint32_t frameWords = base[frame] / 4, localsWords = base[frame + 1] / 4;
    return localsWords >= 2 && localsWords <= frameWords && frame + frameWords <= limit;
}

// Whether the chain from the frame at word index `frame` down to the base
// is sound: below each frame a stub of a type that brings a frame back,
// naming a frame laid out as function entry lays it out, wholly below the
// stub.  Used on a stack that a restore or an undo brought back.
bool chainIsSound(const uint32_t *base, uint32_t frame);

// Walks down the chain from `sound`, a frame whose chain is sound, to the
// first of its frames at or below word index `frame`.
uint32_t soundFrameAtOrBelow(const uint32_t *base, uint32_t sound, uint32_t frame);
