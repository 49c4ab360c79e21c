// Display attributes: one 32-bit word per appearance, in the curses cell
// layout that every driver understands.
//
//   bits 24-31  colour pair: 0 = none, else fg + 8 * bg + 1 (fg, bg 0-7)
//   0x800000    bright foreground (colour number + 8)
//   0x400000    bright background
//   0x200000    reverse video
//   bits 0-7    fill character of a background word (a blank)
//
// Colour numbers are the PC's: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms.
#pragma once

#include <cstdint>

typedef uint32_t text_attribute;

enum : text_attribute {
    attribute_bright_foreground = 0x800000,
    attribute_bright_background = 0x400000,
    attribute_reverse = 0x200000,
    attribute_pair_mask = 0xFF000000,
    attribute_fill_mask = 0xFF,
};

// The attribute for foreground and background colour numbers.  Numbers
// outside 0-15 are reduced to their low four bits, so an out-of-range option
// value can never spill into a neighbouring field.
text_attribute attribute_from_colors(int32_t fg, int32_t bg);

// The colour pair of an attribute (0 when it has none).
inline int32_t attribute_pair(text_attribute a) { return int32_t(a >> 24); }

// Foreground and background colour numbers 0-7 of pair 1-64.
inline int32_t pair_foreground(int32_t pair) { return (pair - 1) % 8; }
inline int32_t pair_background(int32_t pair) { return (pair - 1) / 8; }

// The 8-bit PC text attribute (foreground in the low nibble, background in
// the high nibble, bright bits included); 0xFF for an attribute without a
// colour pair.
uint8_t attribute_to_pc_text(text_attribute a);
