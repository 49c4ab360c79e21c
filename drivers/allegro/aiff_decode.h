// AIFF samples as the sound channels read them: a fixed layout with the
// COMM chunk at 12 and the SSND chunk's points from 54, checked against the
// resource's length before anything is converted.
#pragma once

#include <cstdint>

constexpr uint32_t aiff_points_offset = 54;
constexpr int32_t aiff_rate_limit = 192000;

// 1 (a sample) for data that begin with "FORM", 3 (a module) for anything
// else, which the module player is asked to read.
int32_t sound_kind(const unsigned char *data, uint32_t length);

struct aiff_header {
    int32_t channels;     // 1 or 2
    uint32_t frames;
    int32_t bits;         // 8 or 16
    int32_t rate;         // 1 to aiff_rate_limit
};

// The number an 80-bit IEEE extended value holds.  The exponent 0x7FFF
// (infinities and NaNs) reads as -1, or +1 with the sign bit set.
double extended_to_double(const unsigned char bytes[10]);

// Reads and checks the header: false for data shorter than the header, a
// form other than "AIFF", channels other than 1 or 2, sizes other than 8 or
// 16 bits, a rate outside 1-192000, no frames, and points that run past
// `length`.
bool aiff_read_header(const unsigned char *data, uint64_t length, aiff_header *header);

// Bytes the converted points take: frames x channels x (bits / 8).
uint64_t aiff_points_size(const aiff_header &header);

// Writes the points as unsigned native samples (8-bit bytes or 16-bit
// words) into `out`, which holds aiff_points_size bytes.  16-bit points
// keep only their high byte, spread over the word.
void aiff_convert_points(const unsigned char *data, const aiff_header &header, void *out);
