// Sound data made in the test tree: AIFF samples of the fixed layout the
// loader reads (whole or broken in one field), a small ProTracker module
// that plays a few rows and ends, and XM modules of empty patterns.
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

// A 4-channel ProTracker module: one looping square wave of
// `sample_words` words, one pattern whose first row starts it and whose
// row `rows` breaks to the end of the song (about 0.12 s a row).
inline std::vector<uint8_t> module(uint32_t rows = 3, uint32_t sample_words = 16) {
    std::vector<uint8_t> out(1084, 0);
    std::memcpy(&out[0], "vell test", 9);
    uint8_t *sample = &out[20];
    std::memcpy(sample, "square", 6);
    put_u16(out, 20 + 22, sample_words);  // length in words
    sample[25] = 64;                       // volume
    put_u16(out, 20 + 28, sample_words);  // the whole sample loops
    out[950] = 1;     // song length
    out[951] = 127;
    std::memcpy(&out[1080], "M.K.", 4);
    std::vector<uint8_t> pattern(1024, 0);
    pattern[0] = 428 >> 8;  // period of C-2
    pattern[1] = 428 & 0xFF;
    pattern[2] = 1 << 4;    // sample 1
    pattern[rows * 16 + 4 + 2] = 0x0D;  // channel 2: pattern break
    out.insert(out.end(), pattern.begin(), pattern.end());
    for (uint32_t i = 0; i < 2 * sample_words; ++i) out.push_back(i % 32 < 16 ? 0x40 : 0xC0);
    return out;
}

inline void put_le16(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

// An XM module with no instruments: the header with a table of at least 32
// orders (the given ones first) and `patterns` stored patterns of `rows`
// rows that hold no events.  With no stored patterns (112 bytes in all)
// the reader adds one blank pattern, number 0.  With no channels and a
// first order that names no pattern, libxmp's player renders ticks of no
// sound for ever.
inline std::vector<uint8_t> xm(uint32_t channels, const std::vector<uint8_t> &orders,
                               uint32_t patterns = 0, uint32_t rows = 64) {
    const size_t table = orders.size() > 32 ? orders.size() : 32;
    std::vector<uint8_t> out(80 + table, 0);
    std::memcpy(&out[0], "Extended Module: ", 17);
    out[37] = 0x1A;
    put_le16(out, 58, 0x0104);  // version 1.04
    put_le16(out, 60, uint32_t(20 + table));  // header size from here: the fields and the orders
    put_le16(out, 64, uint32_t(orders.size()));
    put_le16(out, 68, channels);
    put_le16(out, 70, patterns);
    out[76] = 6;    // speed
    out[78] = 125;  // tempo
    std::memcpy(&out[80], orders.data(), orders.size());
    for (uint32_t i = 0; i < patterns; ++i) {
        const size_t at = out.size();
        out.resize(at + 9, 0);
        out[at] = 9;  // the pattern header's length; packing type 0
        put_le16(out, at + 5, rows);  // and no packed data
    }
    return out;
}

// The most a module of its size makes libxmp hold that the player still
// plays: 64 channels, 256 stored patterns of 256 empty rows and all 256
// orders.  Its 2,640 bytes become 16,384 tracks of 256 eight-byte events,
// about 34 MB.
inline std::vector<uint8_t> xm_most_tracks() {
    std::vector<uint8_t> orders(256);
    for (size_t i = 0; i < orders.size(); ++i) orders[i] = uint8_t(i);
    return xm(64, orders, 256, 256);
}

}  // namespace sound_fixtures
