// Style words: the appearance of the 12 text styles (the 11 Glk styles and
// the hyperlink style), the default and current tables, and the Glk
// style-hint functions.
#pragma once

#include <cstdint>

#include "glk/core/attributes.h"
#include "glk/glk.h"

constexpr int style_count = 12;

// A style word:
//   bits 0-3 foreground colour index, bits 4-7 background colour index,
//   and the flags below.
typedef uint32_t style_word;

enum : style_word {
    style_default_foreground = 0x100,  // the fg setting replaces bits 0-3
    style_default_background = 0x200,  // the bg setting replaces bits 4-7
    style_reversed = 0x1000,
    style_low_intensity = 0x2000,
    style_high_intensity = 0x4000,
    style_lock_foreground = 0x10000,   // TextColor hints refused
    style_lock_background = 0x20000,   // BackColor hints refused
    style_lock_reverse = 0x100000,     // ReverseColor and other Weight hints refused
    style_lock_low_intensity = 0x200000,   // Weight -1 and clearing Weight refused
    style_lock_high_intensity = 0x400000,  // Weight 1 and clearing Weight refused
};

// "Normal", "Emphasis", ... "Hyperlink", shown by the configuration menu.
extern const char *const style_names[style_count];
// The words every run starts from.
extern const style_word style_initial_words[style_count];

// Set by options, the settings file and the configuration menu.
extern style_word default_style_words[style_count];
// Copied from the defaults at start-up; changed by style hints.
extern style_word current_style_words[style_count];

void style_words_copy_defaults();

// 0xRRGGBB to a colour index 0-15 and back.
uint32_t rgb_to_color_index(uint32_t rgb);
uint32_t color_index_to_rgb(uint32_t index);

// The Glk style-hint functions, glk_style_distinguish and glk_style_measure
// are declared in glk.h.

// Supplied by the window system (glk/windows): the 12 style
// attributes a text buffer or text grid copied when it was created, or null
// for any other window.
