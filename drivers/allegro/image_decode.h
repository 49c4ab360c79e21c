// The picture decoders: PNG and JPEG data read through an image_reader into
// an Allegro bitmap in the screen's colour depth, or none when the data
// cannot be read.  Neither prints anything of its own.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "drivers/allegro/image_reader.h"

// The largest picture either decoder makes a bitmap for.  Larger sizes are
// refused before anything is allocated: Allegro works out bitmap sizes in
// int.
constexpr uint32_t kImageMaxSide = 16384;
constexpr uint64_t kImageMaxPixels = 16u * 1024 * 1024;

inline bool image_size_allowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kImageMaxSide && height <= kImageMaxSide &&
           width * height <= kImageMaxPixels;
}

BITMAP *png_load(image_reader *reader);
// The display gamma for PNG pictures: SCREEN_GAMMA when it holds a positive
// number, else 2.2.  Read again for every picture.
double png_screen_gamma();

struct jpeg_options {
    int32_t greyscale;     // 1: grey output whatever the picture holds
    int32_t scale;         // output is 1/scale of the picture; 1, 2, 4 or 8
    int32_t fast;          // 1: fast integer transform, no fancy upsampling or smoothing
    int32_t color_base;    // palette range of an 8-bit screen
    int32_t color_count;
};

BITMAP *jpeg_load(image_reader *reader);
// `palette` receives the colours an 8-bit bitmap uses; a 16-bit screen
// ignores it and the colour range.
BITMAP *jpeg_decode(image_reader *reader, RGB *palette, const jpeg_options *options);
