// Copying a picture onto a bitmap at any position a story can name.  The
// part that lands inside the clip rectangle and the bitmap is worked out in
// 64 bits before Allegro, whose own clipping is in int, sees the numbers.
#pragma once

#include <allegro.h>

#include <cstdint>

struct image_clip {
    int64_t left, top, right, bottom;  // pixels; right and bottom exclusive
};

// The whole of `bitmap`.
image_clip image_clip_whole(const BITMAP *bitmap);

// Copies `picture` with its top-left corner at (x, y) of `target`, keeping
// inside `clip`.  Answers whether any pixel was copied.
bool image_blit_clipped(BITMAP *picture, BITMAP *target, int64_t x, int64_t y, image_clip clip);
