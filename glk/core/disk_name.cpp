// Latin-1 names inside, UTF-8 names on disk.
#include "glk/core/disk_name.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One UTF-8 sequence at `s`: its character, or -1 for a byte that starts no
// valid sequence (an overlong form, a surrogate, a value past U+10FFFF, a
// missing continuation byte).  `*length` is the bytes used: the whole
// sequence, or 1 for an invalid byte.
int32_t next_character(const unsigned char *s, size_t *length) {
    const unsigned char lead = s[0];
    *length = 1;
    if (lead < 0x80) return lead;
    size_t count;
    int32_t ch;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        ch = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        ch = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    if (s[1] < low || s[1] > high) return -1;
    // Continuation bytes are never 0, so the terminator stops the loop.
    for (size_t i = 1; i < count; i++) {
        if (!is_continuation(s[i])) return -1;
        ch = (ch << 6) | (s[i] & 0x3F);
    }
    *length = count;
    return ch;
}

const unsigned char *bytes_of(const char *text) {
    return reinterpret_cast<const unsigned char *>(text ? text : "");
}

}  // namespace

char *disk_name(const char *name) {
    const unsigned char *s = bytes_of(name);
    size_t size = 1;
    for (const unsigned char *p = s; *p; p++) size += *p < 0x80 ? 1 : 2;
    char *disk = static_cast<char *>(std::malloc(size));
    if (!disk) return nullptr;
    char *out = disk;
    for (; *s; s++) {
        if (*s < 0x80) {
            *out++ = char(*s);
        } else {
            *out++ = char(0xC0 | (*s >> 6));
            *out++ = char(0x80 | (*s & 0x3F));
        }
    }
    *out = '\0';
    return disk;
}

char *name_from_disk(const char *disk, bool *whole) {
    const unsigned char *s = bytes_of(disk);
    // Never longer than the name on disk: each character takes one byte.
    char *name = static_cast<char *>(std::malloc(std::strlen(disk ? disk : "") + 1));
    if (!name) return nullptr;
    char *out = name;
    bool converted = true;
    while (*s) {
        size_t length;
        const int32_t ch = next_character(s, &length);
        if (ch < 0 || ch > 0xFF) converted = false;
        *out++ = ch < 0 || ch > 0xFF ? '?' : char(ch);
        s += length;
    }
    *out = '\0';
    if (whole) *whole = converted;
    return name;
}
