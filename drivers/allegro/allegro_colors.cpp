/*
 * Maps text attributes to 16-bit pixels: attribute bits pick a colour number 0-15, the fixed 5-6-5
 * palette gives its value, and surface_pixel turns that into the mode's pixel. colors_choose keeps
 * the chosen colours in text_colors with the attribute they came from, so a later attribute
 * without a pair can only toggle reverse against it.
 */
#include "drivers/allegro/allegro_colors.h"

#include <allegro.h>

namespace {

// Colour 8, the dark grey, is half of white in every component.
constexpr int32_t kPalette[16] = {
    0x0000, 0x000F, 0x03E0, 0x03EF, 0x7800, 0x780F, 0x7BE0, 0xC618,
    0x8410, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F, 0xFFE0, 0xFFFF,
};

// The bright bit adds 8 to the pair's colour number.
int32_t foreground_number(text_attribute a) {
    return pair_foreground(attribute_pair(a)) + ((a & attribute_bright_foreground) ? 8 : 0);
}

int32_t background_number(text_attribute a) {
    return pair_background(attribute_pair(a)) + ((a & attribute_bright_background) ? 8 : 0);
}

}  // namespace

int32_t palette_pixel(int32_t n) { return kPalette[uint32_t(n) & 15]; }

int32_t surface_pixel(int32_t rgb565) {
    int32_t red = (rgb565 >> 11) & 31, green = (rgb565 >> 5) & 63, blue = rgb565 & 31;
    // Each component is scaled to 0-255 by its own width: green 63 gives 255, red 16 gives
    // 16*255/31 = 131.
    return makecol_depth(16, red * 255 / 31, green * 255 / 63, blue * 255 / 31);
}

void colors_choose(text_colors *colors, text_attribute a) {
    text_attribute old = colors->chosen_from;
    colors->chosen_from = a;
    if (attribute_pair(a) != 0) {
        int32_t f = palette_pixel(foreground_number(a)), b = palette_pixel(background_number(a));
        bool reverse = (a & attribute_reverse) != 0;
        colors->foreground = reverse ? b : f;
        colors->background = reverse ? f : b;
    } else if ((a & attribute_reverse) != (old & attribute_reverse)) {
        int32_t swap = colors->foreground;
        colors->foreground = colors->background;
        colors->background = swap;
    }
}

int32_t background_color(text_attribute a) {
    if (attribute_pair(a) == 0) return palette_pixel((a & attribute_bright_background) ? 8 : 0);
    return palette_pixel(background_number(a));
}
