// Packs a sound bench story with its sound into a Blorb file:
//   make_sound_blorb STORY.ulx many-channels|no-channels OUT.gblorb
// many-channels: a 16 MB AIFF sample (16-bit mono, 8 Mi frames, about six
// minutes at 22 050 Hz); no-channels: the 112-byte XM module with no
// channels that made the module player spin.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "stories/blorb_pack.h"
#include "tests/drivers/allegro/sound_fixtures.h"

namespace {

constexpr uint32_t bench_sound = 1;  // the number the stories play
constexpr uint32_t sample_frames = 8u << 20;

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s STORY.ulx many-channels|no-channels OUT.gblorb\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> story;
    if (!read_whole_file(argv[0], argv[1], story)) return 1;
    std::vector<uint8_t> blorb;
    if (std::strcmp(argv[2], "many-channels") == 0) {
        // The sound chunk is the AIFF's FORM itself.
        const std::vector<uint8_t> aiff = sound_fixtures::aiff_tone(1, 16, 22050, sample_frames);
        blorb = blorb_pack({{"Exec", 0, "GLUL", &story}, {"Snd ", bench_sound, nullptr, &aiff}});
    } else if (std::strcmp(argv[2], "no-channels") == 0) {
        const std::vector<uint8_t> module = sound_fixtures::xm(0, {1, 0});
        blorb = blorb_pack({{"Exec", 0, "GLUL", &story}, {"Snd ", bench_sound, "XM  ", &module}});
    } else {
        std::fprintf(stderr, "%s: no sound \"%s\"\n", argv[0], argv[2]);
        return 2;
    }
    if (!write_whole_file(argv[0], argv[3], blorb)) return 1;
    return 0;
}
