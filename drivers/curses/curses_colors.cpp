/*
 * Turns the library's text attributes into curses colour pairs and A_* flags. curses_pair_table
 * lists the pairs to define at start, numbered 1 + fg + n * bg over PC colour numbers.
 * curses_look_of picks pair numbers by that same layout, so the two must agree on it: 16 by 16
 * when the terminal has 16 colours and at least 257 pairs, else 8 by 8 with bold for bright
 * foregrounds.
 */
#include "drivers/curses/curses_colors.h"

#include <curses.h>

namespace {
// PC order: black, blue, green, cyan, red, magenta, brown, light grey.
const int16_t pc_to_curses[8] = {
    COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
    COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};
}  // namespace

int16_t curses_color_of_pc(int32_t pc) {
    // For example, 12 keeps its 8 bit and looks up entry 4, COLOR_RED, giving COLOR_RED + 8.
    pc &= 15;
    return int16_t(pc_to_curses[pc & 7] + (pc & 8));
}

bool curses_uses_sixteen_colors(const curses_color_caps &caps) {
    // 16 by 16 pairs numbered from 1 reach 256, so pair numbers up to 256 must be valid.
    return caps.colors >= 16 && caps.pairs >= 257;
}

bool curses_grey_on_grey_uses_pair_0(const curses_color_caps &caps) {
    return !curses_uses_sixteen_colors(caps) && caps.colors >= 8 && caps.pairs == 64;
}

std::vector<curses_pair_definition> curses_pair_table(const curses_color_caps &caps) {
    std::vector<curses_pair_definition> table;
    if (caps.colors < 8) return table;
    int32_t n = curses_uses_sixteen_colors(caps) ? 16 : 8;
    for (int32_t bg = 0; bg < n; bg++)
        for (int32_t fg = 0; fg < n; fg++) {
            int32_t pair = 1 + fg + n * bg;
            // With eight colours on a 64-pair terminal, light grey on light grey (1 + 7 + 8 * 7 =
            // 64) does not fit and is skipped.
            if (pair >= caps.pairs) continue;
            table.push_back({int16_t(pair), curses_color_of_pc(fg), curses_color_of_pc(bg)});
        }
    return table;
}

curses_look curses_look_of(text_attribute a, text_attribute plain, const curses_color_caps &caps) {
    // A missing or out-of-range pair takes plain's colours and bright bits, keeping only a's own
    // reverse bit.
    if (attribute_pair(a) == 0 || attribute_pair(a) > 64)
        a = (a & attribute_reverse) | (plain & (attribute_pair_mask | attribute_bright_foreground |
                                                attribute_bright_background));
    curses_look look;
    if (a & attribute_reverse) look.flags |= A_REVERSE;
    int32_t pair = attribute_pair(a);
    if (pair == 0 || caps.colors < 8) {
        if (a & attribute_bright_foreground) look.flags |= A_BOLD;
        return look;
    }
    int32_t fg = pair_foreground(pair), bg = pair_background(pair);
    if (curses_uses_sixteen_colors(caps)) {
        if (a & attribute_bright_foreground) fg += 8;
        if (a & attribute_bright_background) bg += 8;
        // Bright bits move into colours 8-15 of the 16 by 16 layout: foreground 4 made bright on
        // background 1 gives 1 + 12 + 16 = 29.
        look.pair = int16_t(1 + fg + 16 * bg);
        return look;
    }
    if (a & attribute_bright_foreground) look.flags |= A_BOLD;
    // A pair the terminal lacks stays 0, the default colours, except 64 on a 64-pair terminal.
    if (pair < caps.pairs) look.pair = int16_t(pair);
    else if (pair == 64 && curses_grey_on_grey_uses_pair_0(caps)) look.pair = 0;
    return look;
}
