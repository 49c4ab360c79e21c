// Packs an idle story with a small ProTracker module made here into a Blorb
// file:  make_idle_blorb STORY.ulx OUT.gblorb
//
// The module keeps all four voices sounding all the time (looping samples,
// a new note on every channel every few rows), so that the mixer works as
// hard as it ever does for a module of four channels.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "stories/blorb_pack.h"

namespace {

constexpr uint32_t music_sound = 3;  // the number the stories play
constexpr int rows = 64;
constexpr int channels = 4;

void put2(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

struct sample_shape {
    const char *name;
    std::vector<uint8_t> points;  // signed 8-bit, an even count
};

sample_shape square() {
    std::vector<uint8_t> points;
    for (int i = 0; i < 32; ++i) points.push_back(i < 16 ? 0x30 : 0xD0);
    return {"square", points};
}

sample_shape triangle() {
    std::vector<uint8_t> points;
    for (int i = 0; i < 64; ++i) points.push_back(uint8_t(int8_t(i < 32 ? i * 3 - 48 : (63 - i) * 3 - 48)));
    return {"triangle", points};
}

// One cell of a pattern: sample, period, effect and its parameter.
void put_note(std::vector<uint8_t> &pattern, int row, int channel, uint32_t sample, uint32_t period) {
    size_t at = size_t(row * channels + channel) * 4;
    pattern[at] = uint8_t((sample & 0xF0) | (period >> 8));
    pattern[at + 1] = uint8_t(period);
    pattern[at + 2] = uint8_t((sample & 0x0F) << 4);
}

// Two patterns over a scale: the bass and the chords change every four
// rows, the tune every two.
std::vector<uint8_t> pattern(int number) {
    static const uint32_t scale[] = {428, 381, 339, 320, 285, 254, 226, 214};
    std::vector<uint8_t> cells(size_t(rows * channels * 4), 0);
    for (int row = 0; row < rows; row += 2) {
        int step = row / 2 + number * 3;
        put_note(cells, row, 0, 1, scale[(step * 3) % 8]);
        if (row % 4 == 0) {
            put_note(cells, row, 1, 2, scale[(step / 2) % 8] * 2);
            put_note(cells, row, 2, 1, scale[(step / 2 + 2) % 8]);
            put_note(cells, row, 3, 2, scale[(step / 2 + 4) % 8]);
        }
    }
    return cells;
}

std::vector<uint8_t> module() {
    const sample_shape samples[] = {square(), triangle()};
    std::vector<uint8_t> out(1084, 0);
    std::memcpy(&out[0], "vell idle bench", 15);
    for (size_t i = 0; i < std::size(samples); ++i) {
        size_t at = 20 + 30 * i;
        std::memcpy(&out[at], samples[i].name, std::strlen(samples[i].name));
        put2(out, at + 22, uint32_t(samples[i].points.size() / 2));  // length in words
        out[at + 25] = 48;                                             // volume
        put2(out, at + 28, uint32_t(samples[i].points.size() / 2));  // the whole sample loops
    }
    const uint8_t order[] = {0, 1, 0, 1};
    out[950] = uint8_t(std::size(order));
    out[951] = 127;
    std::memcpy(&out[952], order, std::size(order));
    std::memcpy(&out[1080], "M.K.", 4);
    for (int number = 0; number < 2; ++number) {
        std::vector<uint8_t> cells = pattern(number);
        out.insert(out.end(), cells.begin(), cells.end());
    }
    for (const sample_shape &s : samples) out.insert(out.end(), s.points.begin(), s.points.end());
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    return blorb_packer_main(argc, argv, [](const char *, const std::vector<uint8_t> &story) {
        const std::vector<uint8_t> music = module();
        return blorb_pack({{"Exec", 0, "GLUL", &story}, {"Snd ", music_sound, "MOD ", &music}});
    });
}
