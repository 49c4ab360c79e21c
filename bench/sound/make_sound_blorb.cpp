// Packs a sound bench story with its sound into a Blorb file:
//   make_sound_blorb STORY.ulx SOUND OUT.gblorb
// where SOUND is
//   many-channels: a 16 MB AIFF sample (16-bit mono, 8 Mi frames, about six
//     minutes at 22 050 Hz);
//   no-channels: the 112-byte XM module with no channels that made the
//     module player spin;
//   module: the small four-channel module of the sound tests;
//   large-module: the 2,640-byte XM module that libxmp expands to 34 MB;
//   large-modules: 30 resources, each a copy of that module.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "stories/blorb_pack.h"
#include "tests/drivers/allegro/sound_fixtures.h"

namespace {

constexpr uint32_t bench_sound = 1;  // the number the stories play (the first, when several)
constexpr uint32_t sample_frames = 8u << 20;
constexpr uint32_t module_copies = 30;  // SOUNDS in sound_large_modules_30.inf

// The story and `copies` sound resources of the same bytes, each in a
// chunk of its own, numbered from bench_sound.
std::vector<uint8_t> pack_copies(const std::vector<uint8_t> &story, const char *type,
                                 const std::vector<uint8_t> &sound, uint32_t copies) {
    std::vector<blorb_chunk> chunks = {{"GLUL", story}};
    std::vector<blorb_index_entry> index = {{"Exec", 0, 0}};
    for (uint32_t i = 0; i < copies; ++i) {
        chunks.push_back({type, sound});
        index.push_back({"Snd ", bench_sound + i, chunks.size() - 1});
    }
    return blorb_write(chunks, index);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s STORY.ulx SOUND OUT.gblorb\n", argv[0]);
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
    } else if (std::strcmp(argv[2], "module") == 0) {
        blorb = pack_copies(story, "MOD ", sound_fixtures::module(), 1);
    } else if (std::strcmp(argv[2], "large-module") == 0) {
        blorb = pack_copies(story, "XM  ", sound_fixtures::xm_most_tracks(), 1);
    } else if (std::strcmp(argv[2], "large-modules") == 0) {
        blorb = pack_copies(story, "XM  ", sound_fixtures::xm_most_tracks(), module_copies);
    } else {
        std::fprintf(stderr, "%s: no sound \"%s\"\n", argv[0], argv[2]);
        return 2;
    }
    if (!write_whole_file(argv[0], argv[3], blorb)) return 1;
    return 0;
}
