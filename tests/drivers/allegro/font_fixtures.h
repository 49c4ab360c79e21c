// Font datafiles built byte by byte, good and hostile, as the graphics
// library's tools write them (big-endian numbers, a packfile header, the
// datafile's objects), for the font tests and the fuzz target's seeds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace font_fixture {

using bytes = std::vector<uint8_t>;

void put32(bytes &out, uint32_t value);
void put16(bytes &out, uint32_t value);
uint32_t tag(const char (&name)[5]);

// One character range of a font: glyphs `first` to `last` (both included)
// of w x h pixels, 8-bit colour (depth 8 or 0) or monochrome (depth 1).
struct range {
    uint32_t depth;
    int32_t first, last;
    uint32_t w, h;
    int64_t written = -1;   // glyphs actually written; -1 for all
};
// A font object's contents in the current format (height 0, the ranges);
// each glyph's pixels are its character code, or a bit pattern of it.
bytes font(const std::vector<range> &ranges);

// An object: its properties (type, text), its type, then its contents
// stored, or packed on their own when `packed`.
struct object {
    uint32_t type;
    bytes contents;
    bool packed = false;
    std::vector<std::pair<uint32_t, std::string>> properties = {};
};
bytes text(const std::string &s);

// A stored datafile: "slh.", "ALL.", the count, then the objects.  The
// count is the number of objects unless given.
bytes datafile(const std::vector<object> &objects);
bytes datafile(int32_t count, const std::vector<object> &objects);
// The same stream packed whole ("slh!").
bytes packed_whole(const bytes &stored);

// The packing of the library's tools for these tests: every byte a literal
// (a flag byte of ones before each eight), which the library unpacks like
// any other packed data.
bytes pack_literals(const bytes &plain);

// A usable datafile: the count text "1\n" and a font of the blank to "~",
// 6 x 8 pixels.
bytes small_font_file();

// A file's bytes (none when it cannot be read).
bytes read_file(const std::string &path);

// The objects of a stored datafile without properties, as the project's
// own is written.
std::vector<object> objects_of(const bytes &stored);
// The graphics library's own packing of a stored datafile (it needs the
// library started): packed whole, or each object packed on its own as the
// library's datafile tool does.
bytes library_packed(const bytes &stored, bool whole);

}  // namespace font_fixture
