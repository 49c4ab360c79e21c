/*
 * Turns the current style words into display attributes and sets the screen background.
 * style_color_attribute applies default colours first, then reverse, then intensity. For example,
 * a word with the default-foreground flag, fg setting 7, background index 1, reversed and high
 * intensity gives fg 7 and bg 1, swapped to fg 1 and bg 7, then fg 9, so 0x79.
 */
#include "glk/core/styles_rebuild.h"

#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"

text_attribute buffer_style_attributes[style_count];
text_attribute grid_style_attributes[style_count];
int32_t screen_background_color;

// Settings may hold any number; only their low four bits name a colour.
uint8_t style_color_attribute(style_word w) {
    uint32_t fg = w & 0xF, bg = (w >> 4) & 0xF;
    if (w & style_default_foreground) fg = uint32_t(library_settings.fg) & 0xF;
    if (w & style_default_background) bg = uint32_t(library_settings.bg) & 0xF;
    if (w & style_reversed) {
        uint32_t t = fg;
        fg = bg;
        bg = t;
    }
    if (w & style_low_intensity) fg &= ~8u;
    if (w & style_high_intensity) fg |= 8u;
    return uint8_t(fg | bg << 4);
}

void styles_rebuild() {
    for (int s = 0; s < style_count; s++) {
        uint8_t b = style_color_attribute(current_style_words[s]);
        text_attribute a = attribute_from_colors(b & 0xF, b >> 4);
        buffer_style_attributes[s] = a;
        // The grid table differs from the buffer table only by the flipped reverse bit.
        grid_style_attributes[s] = library_settings.revgrid ? a ^ attribute_reverse : a;
    }
    // With normbg, the background is style Normal's after reverse and defaults are applied.
    if (library_settings.normbg)
        screen_background_color = style_color_attribute(current_style_words[0]) >> 4;
    else
        screen_background_color = library_settings.bg & 0xF;
    text_attribute background = attribute_from_colors(library_settings.fg, screen_background_color);
    screen_background((background & ~text_attribute(attribute_bright_foreground)) | ' ');
}

void display_start(const char *story_path) { screen_start(story_path); }
