// Writes the sound target's seeds: AIFF samples of each size and channel
// count, the small tracker module of the sound tests, and XM modules that
// are all header: one that plays and one with no channels, which once made
// the player spin.
//
//   fuzz_make_sound_seeds <sound folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/drivers/allegro/sound_fixtures.h"

namespace {

void write(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_sound_seeds <sound folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    for (uint32_t channels : {1u, 2u})
        for (uint32_t bits : {8u, 16u})
            write(dir + "/aiff-" + std::to_string(channels) + "x" + std::to_string(bits),
                  sound_fixtures::aiff_tone(channels, bits, 22050, 16));
    write(dir + "/module", sound_fixtures::module());
    write(dir + "/xm", sound_fixtures::xm(4, {0}));
    write(dir + "/xm-no-channels", sound_fixtures::xm(0, {1, 0}));
    return 0;
}
