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

namespace {

std::vector<uint8_t> pack_demo(const char *tool, const std::vector<uint8_t> &story) {
    std::vector<uint8_t> scene = demo_media::png_file(demo_media::scene());
    std::vector<uint8_t> comet = demo_media::png_file(demo_media::comet());
    if (scene.empty() || comet.empty()) {
        std::fprintf(stderr, "%s: libpng could not write the pictures\n", tool);
        return {};
    }
    return demo_media::blorb_file(story, scene, comet, demo_media::bell_aiff());
}

}  // namespace

int main(int argc, char **argv) { return blorb_packer_main(argc, argv, pack_demo); }
