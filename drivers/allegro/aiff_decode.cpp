// Checking and converting AIFF sample data from a story's resources, which
// are untrusted: every size is checked in 64-bit arithmetic before a point
// is read.
#include "drivers/allegro/aiff_decode.h"

#include <cmath>
#include <cstring>

static uint32_t read_u16(const unsigned char *p) { return (uint32_t(p[0]) << 8) | p[1]; }

static uint32_t read_u32(const unsigned char *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

int32_t sound_kind(const unsigned char *data, uint32_t length) {
    if (length >= 4 && std::memcmp(data, "FORM", 4) == 0) return 1;
    return 3;
}

double extended_to_double(const unsigned char bytes[10]) {
    int32_t exponent = int32_t(read_u16(bytes) & 0x7FFF);
    uint32_t hi = read_u32(bytes + 2);
    uint32_t lo = read_u32(bytes + 6);
    double value;
    if (exponent == 0 && hi == 0 && lo == 0) {
        value = 0;
    } else if (exponent == 0x7FFF) {
        value = -1;
    } else {
        value = std::ldexp(double(hi), exponent - 16414) + std::ldexp(double(lo), exponent - 16446);
    }
    return (bytes[0] & 0x80) ? -value : value;
}

// The rate in whole frames per second, or 0 when it is none the players
// take (infinities, NaNs, zero, negative or too high).
static int32_t aiff_rate(const unsigned char *bytes) {
    if ((read_u16(bytes) & 0x7FFF) == 0x7FFF) return 0;
    double rate = std::trunc(extended_to_double(bytes));
    if (!(rate >= 1 && rate <= aiff_rate_limit)) return 0;
    return int32_t(rate);
}

bool aiff_read_header(const unsigned char *data, uint64_t length, aiff_header *header) {
    if (length < aiff_points_offset) return false;
    if (std::memcmp(data, "FORM", 4) != 0 || std::memcmp(data + 8, "AIFF", 4) != 0) return false;
    aiff_header h{};
    h.channels = int32_t(read_u16(data + 20));
    h.frames = read_u32(data + 22);
    h.bits = int32_t(read_u16(data + 26));
    h.rate = aiff_rate(data + 28);
    if (h.channels != 1 && h.channels != 2) return false;
    if (h.bits != 8 && h.bits != 16) return false;
    if (h.rate == 0) return false;
    // An empty sample would spin Allegro's mixer when looped.
    if (h.frames == 0) return false;
    if (aiff_points_size(h) > length - aiff_points_offset) return false;
    *header = h;
    return true;
}

uint64_t aiff_points_size(const aiff_header &header) {
    return uint64_t(header.frames) * uint64_t(header.channels) * uint64_t(header.bits / 8);
}

void aiff_convert_points(const unsigned char *data, const aiff_header &header, void *out) {
    const unsigned char *in = data + aiff_points_offset;
    uint64_t points = uint64_t(header.frames) * uint64_t(header.channels);
    if (header.bits == 8) {
        unsigned char *bytes = static_cast<unsigned char *>(out);
        for (uint64_t i = 0; i < points; ++i) bytes[i] = in[i] ^ 0x80;
        return;
    }
    uint16_t *words = static_cast<uint16_t *>(out);
    for (uint64_t i = 0; i < points; ++i) {
        uint16_t high = in[2 * i];
        words[i] = uint16_t(((high ^ 0x80) << 8) | high);
    }
}
