// Character tables: which Latin-1 characters can be typed and shown, how
// they go to the display, case mappings, and printable replacements.
#pragma once

#include <cstdint>

#include "glk/glk.h"

extern unsigned char char_lower_table[256];
extern unsigned char char_upper_table[256];
extern unsigned char char_input_class[256];  // 1: typable as itself
extern unsigned char char_output_class[256]; // 1: the display can show it
extern unsigned char char_output_map[256];   // display code (used with -latin off)

// Typed text is kept in windows as display codes, like story output, and
// handed to the story in Latin-1: these convert one typed character each
// way (both are the identity with -latin on, and for characters the display
// cannot show).
unsigned char typed_to_display(unsigned char ch);
// Whether a typed key may go into a line: with -latin off, characters above
// 127 that the display cannot show cannot be typed.
bool typable(int32_t key);
unsigned char display_to_typed(unsigned char code);

// Display codes of Latin-1 A0-FF, 0 where the display has none: each
// program installs its own (none at all until it does).
void char_tables_set_display_map(const unsigned char *map);

// ASCII stand-ins for Latin-1 A0-FF, null where there is none.
extern const char *const transliteration_table[96];

// Builds the tables from the -latin setting and the installed display map
// (or the given one; null shows no Latin-1 character).
void char_tables_init();
void char_tables_build(int latin, const unsigned char *display_map);

// A transliteration, or a backslash and three octal digits; the text lives
// in a static buffer that the next call overwrites.
const char *char_printable_form(glui32 ch);

// What window output puts on the display for a Latin-1 character: its
// display code when the display can show it, else its printable form.  For
// texts the library shows itself (key names, link captions).  The text lives
// in a static buffer that the next call overwrites.
const char *char_display_form(unsigned char ch);
