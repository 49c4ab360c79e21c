// Packs the compiled demo story with its pictures and its bell into a Blorb
// file:  make_demo_blorb STORY.ulx OUT.gblorb
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "stories/demo_media.h"

namespace demo_media {

namespace {

void put4(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void put_id(std::vector<uint8_t> &out, const char *id) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(id[i]));
}

struct resource {
    const char *usage;
    uint32_t number;
    const char *type;                  // the chunk's type; null for data that are a chunk already
    const std::vector<uint8_t> *data;
};

uint32_t chunk_size(const resource &r) {
    uint32_t size = uint32_t(r.data->size()) + (r.type ? 8 : 0);
    return size + (size & 1);
}

}  // namespace

std::vector<uint8_t> blorb_file(const std::vector<uint8_t> &story, const std::vector<uint8_t> &scene_png,
                                const std::vector<uint8_t> &comet_png, const std::vector<uint8_t> &bell) {
    const resource resources[] = {
        {"Exec", 0, "GLUL", &story},
        {"Pict", scene_picture, "PNG ", &scene_png},
        {"Pict", comet_picture, "PNG ", &comet_png},
        {"Snd ", bell_sound, nullptr, &bell},   // an AIFF file is a FORM chunk itself
    };
    const uint32_t count = uint32_t(std::size(resources));
    const uint32_t index_size = 8 + 4 + 12 * count;
    uint32_t total = 12 + index_size;
    for (const resource &r : resources) total += chunk_size(r);

    std::vector<uint8_t> out;
    put_id(out, "FORM");
    put4(out, total - 8);
    put_id(out, "IFRS");
    put_id(out, "RIdx");
    put4(out, index_size - 8);
    put4(out, count);
    uint32_t start = 12 + index_size;
    for (const resource &r : resources) {
        put_id(out, r.usage);
        put4(out, r.number);
        put4(out, start);
        start += chunk_size(r);
    }
    for (const resource &r : resources) {
        if (r.type) {
            put_id(out, r.type);
            put4(out, uint32_t(r.data->size()));
        }
        out.insert(out.end(), r.data->begin(), r.data->end());
        if (out.size() & 1) out.push_back(0);
    }
    return out;
}

}  // namespace demo_media

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s STORY.ulx OUT.gblorb\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::streamoff size = in.tellg();
    std::vector<uint8_t> story(size > 0 ? size_t(size) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char *>(story.data()), std::streamsize(story.size()));
    if (!in || story.empty()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<uint8_t> scene = demo_media::png_file(demo_media::scene());
    std::vector<uint8_t> comet = demo_media::png_file(demo_media::comet());
    if (scene.empty() || comet.empty()) {
        std::fprintf(stderr, "%s: libpng could not write the pictures\n", argv[0]);
        return 1;
    }
    std::vector<uint8_t> blorb = demo_media::blorb_file(story, scene, comet, demo_media::bell_aiff());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(blorb.data()), std::streamsize(blorb.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
