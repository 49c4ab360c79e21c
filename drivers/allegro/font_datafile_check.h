// The structure of a font datafile, checked before the graphics library
// reads it.  The library's loader trusts every count and size it finds: a
// short file, a negative object count or a reversed glyph range makes it
// read past its buffers, free twice or allocate gigabytes.  A font datafile
// can come from anywhere ("font.dat" in a story's folder is read without
// the player naming it), so only a file whose every object, size and range
// lies within the file and within the bounds below reaches the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bounds of what is read: a font datafile of a few fonts is some hundred
// kilobytes.
constexpr size_t kFontFileLargest = size_t(16) << 20;        // bytes on disk
constexpr size_t kFontStreamLargest = size_t(32) << 20;      // bytes unpacked
constexpr int32_t kFontObjectsMost = 1024;                   // objects in the file
constexpr int32_t kFontPropertiesMost = 64;                  // properties of an object
constexpr int32_t kFontRangesMost = 256;                     // character ranges of a font
constexpr int32_t kFontCodeLargest = 0x10FFFF;               // a range's last character
constexpr int32_t kFontGlyphSideLargest = 1024;              // a glyph's width or height
constexpr int64_t kFontGlyphBudget = int64_t(64) << 20;      // what the glyphs take in memory

// Whether `bytes`, a whole file as read from disk, is a font datafile the
// graphics library reads safely:
// - the packfile header, then the datafile's, either stored ("slh.") or
//   packed whole ("slh!"), whose unpacked stream is read as the library
//   unpacks it;
// - an object count of 1 to kFontObjectsMost, and that many objects, each
//   after at most kFontPropertiesMost properties, every size within the
//   file, an object stored or packed on its own (not both);
// - object 0 data of at least one byte (the count text), the others data or
//   fonts of the current format whose ranges are all 8-bit colour or all
//   monochrome, each from a character to a later or the same one no larger
//   than kFontCodeLargest, with glyphs of at most kFontGlyphSideLargest
//   pixels a side whose pixels are in the file, taking at most
//   kFontGlyphBudget bytes all told.
// On success *count_text holds object 0's bytes.
bool font_datafile_check(const std::vector<uint8_t> &bytes, std::string *count_text);
