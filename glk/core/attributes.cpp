/*
 * Converts colour numbers into the packed attribute word, and the word into the PC's one-byte text
 * attribute.
 */
#include "glk/core/attributes.h"

text_attribute attribute_from_colors(int32_t fg, int32_t bg) {
    uint32_t f = uint32_t(fg) & 15, b = uint32_t(bg) & 15;
    text_attribute a = 0;
    if (f > 7) {
        a |= attribute_bright_foreground;
        f -= 8;
    }
    if (b > 7) {
        a |= attribute_bright_background;
        b -= 8;
    }
    // With fg 12 and bg 1 the bright flag is set, f becomes 4, and the pair is 4+8+1=13, shifted
    // into bits 24-31.
    return a | ((f + 8 * b + 1) << 24);
}

uint8_t attribute_to_pc_text(text_attribute a) {
    int32_t pair = attribute_pair(a);
    if (pair == 0 || pair > 64) return 0xFF;
    uint32_t fg = uint32_t(pair_foreground(pair)) + ((a & attribute_bright_foreground) ? 8 : 0);
    uint32_t bg = uint32_t(pair_background(pair)) + ((a & attribute_bright_background) ? 8 : 0);
    return uint8_t(fg | bg << 4);
}
