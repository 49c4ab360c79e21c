// Font conversions done once at start-up: scaling a datafile font to a
// number of characters per line, and making it fixed-width.  Each builds a
// new colour font of one range (the first range of the font it was made
// from, which is left alone) whose glyphs are new 8-bit bitmaps.
#pragma once

#include <allegro.h>

#include <cstdint>

// Every glyph of the first range, the blank included, is as wide as "M".
bool font_is_monospaced(const FONT *f);

// Clears `cell` and puts `glyph` in it: stretched to the whole cell when it
// is wider, otherwise unscaled, centred across and at the top.
void glyph_fit(BITMAP *glyph, BITMAP *cell);

// Every glyph fitted into a cell the size of the "M" glyph.  Null when the
// glyphs would take more than a few tens of megabytes or the bitmaps cannot
// be made.
FONT *font_make_monospaced(const FONT *f);

// (width div the width of "M") / cpl.
float font_scale_factor(const FONT *f, int32_t cpl, int32_t width);

// Every glyph fitted into an "M"-sized cell and stretched from there to the
// "M" size times `factor`.  Null when that size is below one pixel, when the
// glyphs would not fit a `max_width` x `max_height` surface or would take
// more than a few tens of megabytes, or when the bitmaps cannot be made.
FONT *font_scale(const FONT *f, float factor, int32_t max_width, int32_t max_height);

// The font text is drawn with, from a usable datafile font: scaled to `cpl`
// characters per line of a `width` x `height` surface when cpl is positive
// (the unscaled font when scaling is impossible), then made fixed-width
// unless it is already.
FONT *font_prepare(FONT *f, int32_t cpl, int32_t width, int32_t height);
