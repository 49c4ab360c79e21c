// Packs the compiled demo story with its pictures and its bell into a Blorb
// file:  make_demo_blorb STORY.ulx OUT.gblorb
#include <cstdio>
#include <vector>

#include "stories/blorb_pack.h"
#include "stories/demo_media.h"

std::vector<uint8_t> demo_media::blorb_file(const std::vector<uint8_t> &story, const std::vector<uint8_t> &scene_png,
                                            const std::vector<uint8_t> &comet_png, const std::vector<uint8_t> &bell) {
    return blorb_pack({
        {"Exec", 0, "GLUL", &story},
        {"Pict", scene_picture, "PNG ", &scene_png},
        {"Pict", comet_picture, "PNG ", &comet_png},
        {"Snd ", bell_sound, nullptr, &bell},   // an AIFF file is a FORM chunk itself
    });
}

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s STORY.ulx OUT.gblorb\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> story;
    if (!read_whole_file(argv[0], argv[1], story)) return 1;
    std::vector<uint8_t> scene = demo_media::png_file(demo_media::scene());
    std::vector<uint8_t> comet = demo_media::png_file(demo_media::comet());
    if (scene.empty() || comet.empty()) {
        std::fprintf(stderr, "%s: libpng could not write the pictures\n", argv[0]);
        return 1;
    }
    std::vector<uint8_t> blorb = demo_media::blorb_file(story, scene, comet, demo_media::bell_aiff());
    if (!write_whole_file(argv[0], argv[2], blorb)) return 1;
    return 0;
}
