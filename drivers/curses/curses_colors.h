// How text_attribute words look on a curses terminal: PC colour numbers to
// curses colours, colour pairs, and the bright and reverse bits.
#pragma once

#include <cstdint>
#include <vector>

#include "glk/core/attributes.h"

// What the terminal offers (COLORS and COLOR_PAIRS; 0 when it has no colour).
struct curses_color_caps {
    int32_t colors = 0;
    int32_t pairs = 0;
};

// The curses colour of PC colour number 0-15 (blue is 1 on the PC, 4 in
// curses).  Bright colours are 8-15 in both.
int16_t curses_color_of_pc(int32_t pc);

// Sixteen colours with a pair for every combination, when the terminal has
// them; else eight colours with bold for bright foregrounds.
bool curses_uses_sixteen_colors(const curses_color_caps &caps);

struct curses_pair_definition {
    int16_t pair, foreground, background;
};
// The pairs to define at start.  On a terminal with only 64 pairs, pair 0
// (which curses cannot redefine through init_pair) stands for light grey on
// light grey: see curses_grey_on_grey_uses_pair_0.
std::vector<curses_pair_definition> curses_pair_table(const curses_color_caps &caps);
bool curses_grey_on_grey_uses_pair_0(const curses_color_caps &caps);

// A cell's look in curses terms: A_* flags and a pair number.
struct curses_look {
    uint32_t flags = 0;
    int16_t pair = 0;
};

// The look of attribute `a`; an attribute without a colour pair takes the
// colours of `plain` (the driver's background attribute).
curses_look curses_look_of(text_attribute a, text_attribute plain, const curses_color_caps &caps);
