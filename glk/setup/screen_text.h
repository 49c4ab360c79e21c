// Text on the setup screens: drawn at a cell and cut at the screen's edge,
// so that no row or column the screen lacks is ever drawn to.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

// Draws `text` from its character `from` at (row, column), cut before
// column `right` and before the screen's right edge; nothing when the cell
// lies off the screen.  Control characters show as '?'.
void put_clipped(int32_t row, int32_t column, const std::string &text, size_t from = 0,
                 int32_t right = INT_MAX);

// printf into a string (at most 511 characters).
std::string text_format(const char *format, ...) __attribute__((format(printf, 1, 2)));
