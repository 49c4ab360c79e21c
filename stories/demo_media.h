// The demo's pictures and sound, drawn and synthesised when vell is built,
// and the Blorb file that packs them with the compiled story.  The story
// (vell-demo.inf) and the graphical end-to-end tests use the same numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo_media {

// Resource numbers.
constexpr uint32_t scene_picture = 1;   // the observatory on its hill at night
constexpr uint32_t comet_picture = 2;   // the comet, drawn into the scene's sky
constexpr uint32_t bell_sound = 3;      // a short bell

// The scene, drawn at the top of the story's graphics window.
constexpr int scene_width = 640, scene_height = 80;
// The night sky behind both pictures (and the window's background), and
// the grass of the hill (and the window below the scene).
constexpr uint8_t sky[3] = {16, 20, 56};
constexpr uint8_t grass[3] = {24, 52, 36};
// Where the comet goes in the scene once the bell has rung, and where its
// head lies in the comet picture.
constexpr int comet_x = 470, comet_y = 2;
constexpr int comet_width = 120, comet_height = 56;
constexpr int comet_head_x = 20, comet_head_y = 44;
// The lit window of the observatory in the scene: a block of one colour.
constexpr int lamp_left = 304, lamp_top = 38, lamp_right = 310, lamp_bottom = 42;  // exclusive
constexpr uint8_t lamp[3] = {250, 220, 120};

// Pixels as rows of RGB triples, top row first.
struct picture {
    int width, height;
    std::vector<uint8_t> rgb;
};
picture scene();
picture comet();

// A picture as a PNG file; empty when libpng fails.
std::vector<uint8_t> png_file(const picture &p);

// The bell as an AIFF file: 16-bit mono samples.
std::vector<uint8_t> bell_aiff();

// A Blorb file: the story as resource Exec 0, the pictures as Pict
// resources and the sound as a Snd resource.
std::vector<uint8_t> blorb_file(const std::vector<uint8_t> &story, const std::vector<uint8_t> &scene_png,
                                const std::vector<uint8_t> &comet_png, const std::vector<uint8_t> &bell);

}  // namespace demo_media
