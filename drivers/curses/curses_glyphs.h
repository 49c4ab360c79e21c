// The characters the driver puts in cells: display codes 128-255 in the PC
// code page (or Latin-1 when the latin setting is on), the three PC glyphs
// below 32 that stand for Latin-1 characters, and UTF-8 for captures.
#pragma once

#include <cstdint>
#include <string>

// The Unicode character of display code `code`, or 0 for a control code
// that the driver handles itself or shows in caret form.
uint32_t glyph_of_display_code(uint8_t code, bool latin);

void append_utf8(std::string &out, uint32_t code_point);
