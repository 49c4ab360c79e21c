// The font datafile: object 0 a text whose first number is the count N of
// fonts (its last byte a terminator), objects 1 to N colour fonts whose
// first character range begins at the blank.
#pragma once

#include <allegro.h>

#include <cstdint>

#include <string>
#include <vector>

// Loads GLKFONT (else "font.dat"), and failing that the same name joined to
// the end of GLKDIR when that is set.  Without GLKFONT, "font.dat" is then
// looked for in each of the program's font directories in turn.  Null when
// nothing loads.
DATAFILE *font_datafile_load();

// Where the program keeps the font it ships (beside the program, where it is
// installed); empty until the program sets it.
extern std::vector<std::string> font_datafile_directories;

// Object 0 is the count text: data of at least one byte.
bool font_datafile_valid(const DATAFILE *datafile);

// The number of fonts the count text gives (0 when it names none).
int64_t font_datafile_count(const DATAFILE *datafile);

// A colour font whose first range begins at the blank, reaches "M" and has
// a glyph of at least one pixel in every slot.
bool font_usable(const FONT *f);

// The font that option value `number` names: object number mod (N + 1),
// which must be one of objects 1 to N, exist, and be a usable font.  Null
// for anything else.
FONT *font_datafile_choose(const DATAFILE *datafile, int32_t number);
