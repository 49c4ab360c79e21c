// The picture cache: the ten most recently used pictures of the story's
// Blorb file, decoded once each into bitmaps of the screen's depth.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "glk/glk.h"

struct image_cache_entry {
    BITMAP *bitmap;   // none when the picture could not be decoded
    glui32 picture;   // resource number
    uint32_t age;     // lookups of other pictures since this one was last used
};

constexpr int32_t kImageCacheSize = 10;

// Filled in entry order; never emptied while the program runs.
extern image_cache_entry image_cache[kImageCacheSize];
extern int32_t image_cache_count;

// The picture's bitmap, from the cache or decoded now; none when the story
// has no such picture or it cannot be decoded.
BITMAP *image_cache_get(glui32 picture);
// Decodes the picture from the story file and caches the result, even when
// it is none.
BITMAP *image_load(glui32 picture);
// The entry to fill: the next free one, else the oldest (the first of equal
// ages), whose bitmap is destroyed.
int32_t image_cache_slot();
