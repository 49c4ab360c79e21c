// The demo's bell: a struck tone with the inharmonic partials of a small
// bell, dying away over most of a second, as a 16-bit mono AIFF file.
#include <algorithm>
#include <cmath>

#include "stories/demo_media.h"

namespace demo_media {

namespace {

constexpr uint32_t rate = 22050;
constexpr uint32_t frames = rate * 7 / 10;

void put2(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void put4(std::vector<uint8_t> &out, uint32_t v) {
    put2(out, v >> 16);
    put2(out, v & 0xFFFF);
}

// A whole number of samples a second as an 80-bit extended float: the
// exponent, then the mantissa with its leading one at the top.
void put_rate(std::vector<uint8_t> &out, uint32_t value) {
    int top = 31;
    while (!(value & (1u << top))) top--;
    put2(out, uint32_t(16383 + top));
    uint64_t mantissa = uint64_t(value) << (63 - top);
    put4(out, uint32_t(mantissa >> 32));
    put4(out, uint32_t(mantissa));
}

int16_t bell_sample(uint32_t frame) {
    const double pi = 3.14159265358979323846;
    const double partials[][3] = {{1.0, 0.55, 3.0}, {2.0, 0.25, 4.5}, {2.76, 0.18, 6.0}, {5.4, 0.08, 9.0}};
    double t = double(frame) / rate, value = 0;
    for (const auto &p : partials) value += p[1] * std::exp(-p[2] * t) * std::sin(2 * pi * 880.0 * p[0] * t);
    double attack = std::min(1.0, t / 0.004);
    return int16_t(std::lround(value * attack * 26000.0));
}

}  // namespace

// FORM header, then COMM at 12 and SSND straight after it with offset 0:
// the fixed layout the player reads.
std::vector<uint8_t> bell_aiff() {
    const uint32_t sound_bytes = frames * 2;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'F', 'O', 'R', 'M'});
    put4(out, 4 + (8 + 18) + (8 + 8 + sound_bytes));
    out.insert(out.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'});
    put4(out, 18);
    put2(out, 1);
    put4(out, frames);
    put2(out, 16);
    put_rate(out, rate);
    out.insert(out.end(), {'S', 'S', 'N', 'D'});
    put4(out, 8 + sound_bytes);
    put4(out, 0);
    put4(out, 0);
    for (uint32_t frame = 0; frame < frames; frame++) put2(out, uint16_t(bell_sample(frame)));
    return out;
}

}  // namespace demo_media
