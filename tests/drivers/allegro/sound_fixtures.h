// Sound data made in the test tree: AIFF samples of the fixed layout the
// loader reads (whole or broken in one field), a small ProTracker module
// that plays a few rows and ends, and XM modules that are all header.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sound_fixtures {

inline void put_u16(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

inline void put_u32(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (24 - 8 * i));
}

// The 80-bit extended form of a positive whole number.
inline void put_extended(std::vector<uint8_t> &out, size_t at, uint32_t value) {
    std::memset(&out[at], 0, 10);
    if (value == 0) return;
    int shift = 0;
    while (!(value & 0x80000000u)) {
        value <<= 1;
        ++shift;
    }
    put_u16(out, at, uint32_t(16383 + 31 - shift));
    put_u32(out, at + 2, value);
}

// An AIFF sample: COMM at 12, SSND right after with offset 0, and the
// points given (bytes as they stand in the file).
inline std::vector<uint8_t> aiff(uint32_t channels, uint32_t bits, uint32_t rate, uint32_t frames,
                                 const std::vector<uint8_t> &points) {
    std::vector<uint8_t> out(54, 0);
    std::memcpy(&out[0], "FORM", 4);
    put_u32(out, 4, uint32_t(46 + points.size()));
    std::memcpy(&out[8], "AIFF", 4);
    std::memcpy(&out[12], "COMM", 4);
    put_u32(out, 16, 18);
    put_u16(out, 20, channels);
    put_u32(out, 22, frames);
    put_u16(out, 26, bits);
    put_extended(out, 28, rate);
    std::memcpy(&out[38], "SSND", 4);
    put_u32(out, 42, uint32_t(8 + points.size()));
    for (uint8_t point : points) out.push_back(point);
    return out;
}

// `frames` frames of a quiet square wave, all the points the header names.
inline std::vector<uint8_t> aiff_tone(uint32_t channels, uint32_t bits, uint32_t rate,
                                      uint32_t frames) {
    std::vector<uint8_t> points;
    for (uint32_t i = 0; i < frames * channels; ++i) {
        uint8_t level = (i / channels / 20) % 2 ? 0x20 : 0xE0;
        points.push_back(level);
        if (bits == 16) points.push_back(0x55);
    }
    return aiff(channels, bits, rate, frames, points);
}

// A 4-channel ProTracker module: one looping 32-byte square wave, one
// pattern whose first row starts it and whose row `rows` breaks to the end
// of the song (about 0.12 s a row).
inline std::vector<uint8_t> module(uint32_t rows = 3) {
    std::vector<uint8_t> out(1084, 0);
    std::memcpy(&out[0], "vell test", 9);
    uint8_t *sample = &out[20];
    std::memcpy(sample, "square", 6);
    sample[23] = 16;  // length in words
    sample[25] = 64;  // volume
    sample[29] = 16;  // the whole sample loops
    out[950] = 1;     // song length
    out[951] = 127;
    std::memcpy(&out[1080], "M.K.", 4);
    std::vector<uint8_t> pattern(1024, 0);
    pattern[0] = 428 >> 8;  // period of C-2
    pattern[1] = 428 & 0xFF;
    pattern[2] = 1 << 4;    // sample 1
    pattern[rows * 16 + 4 + 2] = 0x0D;  // channel 2: pattern break
    out.insert(out.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; ++i) out.push_back(i < 16 ? 0x40 : 0xC0);
    return out;
}

// An XM module of 112 bytes: the header with a table of 32 orders (the
// first `orders.size()` of them given), no stored patterns (the reader adds
// one blank pattern, number 0) and no instruments.  With no channels and a
// first order that names no pattern, libxmp's player renders ticks of no
// sound for ever.
inline std::vector<uint8_t> xm(uint32_t channels, const std::vector<uint8_t> &orders) {
    std::vector<uint8_t> out(112, 0);
    std::memcpy(&out[0], "Extended Module: ", 17);
    out[37] = 0x1A;
    out[58] = 0x04;  // version 1.04, little-endian
    out[59] = 0x01;
    out[60] = 20 + 32;  // header size from here: the fields and the orders
    out[64] = uint8_t(orders.size());
    out[68] = uint8_t(channels);
    out[76] = 6;    // speed
    out[78] = 125;  // tempo
    std::memcpy(&out[80], orders.data(), orders.size());
    return out;
}

}  // namespace sound_fixtures
