/*
 * Clips a picture placed at a 64-bit position against a clip rectangle and the target's bounds,
 * then copies what is left with a single blit. The source offset is how far the clipped corner
 * lies from the picture's own corner.
 */
#include "drivers/allegro/image_blit.h"

#include <algorithm>

image_clip image_clip_whole(const BITMAP *bitmap) { return {0, 0, bitmap->w, bitmap->h}; }

// For example, a 100-pixel-wide picture at x -30 on a 200-pixel target gives left 0 and right 70.
// The blit then starts at source x 30 and is 70 pixels wide. An empty result copies nothing and
// answers false.
bool image_blit_clipped(BITMAP *picture, BITMAP *target, int64_t x, int64_t y, image_clip clip) {
    if (!picture || !target) return false;
    const int64_t left = std::max({x, clip.left, int64_t(0)});
    const int64_t top = std::max({y, clip.top, int64_t(0)});
    const int64_t right = std::min({x + picture->w, clip.right, int64_t(target->w)});
    const int64_t bottom = std::min({y + picture->h, clip.bottom, int64_t(target->h)});
    if (left >= right || top >= bottom) return false;
    blit(picture, target, int(left - x), int(top - y), int(left), int(top), int(right - left),
         int(bottom - top));
    return true;
}
