/*
 * Writes one byte, passing printable ASCII through and escaping the rest in octal.
 */
#include "glk/core/echo_visible.h"

#include <cstdio>

void echo_visible(unsigned char ch) {
    // Byte 27, for example, prints as \033.
    if (ch >= 32 && ch < 127) std::putchar(ch);
    else std::printf("\\%03o", ch);
}
