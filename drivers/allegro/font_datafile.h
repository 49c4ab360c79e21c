// The font datafile: object 0 a text whose first number is the count N of
// fonts (its last byte a terminator), objects 1 to N colour fonts whose
// first character range begins at the blank.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

// The font datafile is GLKFONT (else "font.dat"), or when that does not
// exist the same name joined to the end of GLKDIR when that is set.
// Without GLKFONT, "font.dat" is then looked for in each of the program's
// font directories in turn.  The first that exists as a regular file is
// the one: read whole and checked (font_datafile_check.h) before the
// graphics library reads those same bytes.  Null when none exists, or when
// that one is refused or does not load.
DATAFILE *font_datafile_load();

// A font datafile from its bytes as read from disk: checked, then read by
// the graphics library.  Null when refused or when it does not load.
DATAFILE *font_datafile_from_bytes(const std::vector<uint8_t> &bytes);

// The same file's object 0 (the count text, which -fl lists), read and
// checked without the graphics library: false where font_datafile_load
// would give null for the file.
bool font_datafile_count_text(std::string *text);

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
