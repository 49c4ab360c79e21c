/*
 * Draws text at a screen cell, cut to the screen through the screen driver, and formats text into
 * strings by printf rules.
 */
#include "glk/setup/screen_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "glk/core/screen_driver.h"

namespace {

char printable(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Bytes of 128 and up pass unchanged, as Latin-1 characters.
    return c < 32 || c == 127 ? '?' : ch;
}

}  // namespace

void put_clipped(int32_t row, int32_t column, const std::string &text, size_t from, int32_t right) {
    // Example: with 80 screen columns and column 70, at most 10 characters from text[from] are
    // drawn. A from past the end still moves the cursor and draws an empty string.
    right = std::min(right, screen_columns());
    if (row < 0 || row >= screen_rows() || column < 0 || column >= right) return;
    std::string shown;
    for (size_t i = from; i < text.size() && shown.size() < size_t(right - column); i++)
        shown += printable(text[i]);
    screen_move(row, column);
    screen_put_string(shown.c_str());
}

std::string text_format(const char *format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 511 characters and stays NUL-terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
