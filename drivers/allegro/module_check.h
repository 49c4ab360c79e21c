// What the module player checks in a module libxmp has read, before it
// plays it: libxmp reads almost any bytes as some format, and a module
// whose song cannot be walked (no channels, orders that name no pattern)
// makes its player spin without producing sound.
#pragma once

struct xmp_module;

// Most instruments a module may have: events name them in one byte.
constexpr int module_instrument_limit = 255;
// Most patterns: the 256 an order can name and the blank one some readers
// add after them.
constexpr int module_pattern_limit = 257;
// Most rows in one pattern.
constexpr int module_row_limit = 256;

// Whether the module's song can be played: 1-64 channels, 1 to
// module_pattern_limit patterns, at most module_instrument_limit
// instruments, a tempo libxmp can time, 1-256 orders each of which names a
// pattern of 1 to module_row_limit rows or is a marker (0xFE skip, 0xFF
// end), and a first order past the skip markers that names a pattern.
bool module_fits_player(const xmp_module &module);
