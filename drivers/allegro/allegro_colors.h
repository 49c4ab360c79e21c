// The sixteen PC colours as 16-bit pixels (5 bits red, 6 green, 5 blue) and
// the choice of text colours from a text_attribute.
#pragma once

#include <cstdint>

#include "glk/core/attributes.h"

// The 5-6-5 value of colour number n; n is reduced to 0-15 first.
int32_t palette_pixel(int32_t n);

// A 5-6-5 value as a pixel of the 16-bit graphics mode, in the component
// order the mode uses (the same value in the usual red-green-blue order).
int32_t surface_pixel(int32_t rgb565);

// The colours text is drawn in, and the attribute they were chosen from.
struct text_colors {
    int32_t foreground = 0, background = 0;
    text_attribute chosen_from = 0;
};

// Chooses the colours for drawing with `a`.  With a colour pair they are the
// pair's (bright bits add 8, reverse exchanges them); without one the
// current colours stay, exchanged when a's reverse bit differs from that of
// the attribute they were chosen from.
void colors_choose(text_colors *colors, text_attribute a);

// The clearing colour for a background attribute: the pair's background
// (bright background adds 8), colour 0 without a pair; reverse is ignored.
int32_t background_color(text_attribute a);
