// The display attributes made from the current style words: the tables that
// new text buffers and grids copy, and the screen background.
#pragma once

#include <cstdint>

#include "glk/core/attributes.h"
#include "glk/core/styles.h"

extern text_attribute buffer_style_attributes[style_count];
// The buffer table with reverse video flipped when the revgrid setting is on.
extern text_attribute grid_style_attributes[style_count];
// Colour number 0-15 the screen is cleared in (the bg setting reduced to its
// low four bits when it is not taken from style Normal).
extern int32_t screen_background_color;

// The colour byte of a style word: foreground in bits 0-3, background in
// bits 4-7, after default colours, reverse and intensity are applied.
uint8_t style_color_attribute(style_word w);

// Rewrites the three tables above from the current style words and sets the
// screen's background.
void styles_rebuild();

// Starts the display once the options and the settings file are settled;
// `story_path` is the story the command line named, or null.
void display_start(const char *story_path);
