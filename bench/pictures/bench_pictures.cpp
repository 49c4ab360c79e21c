// Decodes a 640 x 480 picture, as PNG (colour, then interlaced colour, then
// palette) and as JPEG (baseline colour, progressive colour, grey), into a
// 16-bit bitmap from memory, and reports the median time of each.
#include <allegro.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "drivers/allegro/image_decode.h"
#include "tests/drivers/allegro/picture_fixtures.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;

// Colour that changes smoothly, with some detail, like a drawn scene.
rgba scene(uint32_t x, uint32_t y) {
    // Red and green ramp with x and y (x = 639 gives 639 * 255 / 640 = 254); blue changes every 8
    // pixels in a checker of XORed tile numbers, and its product with 9 wraps to a byte.
    return rgba{uint8_t(x * 255 / kWidth), uint8_t(y * 255 / kHeight), uint8_t(((x / 8) ^ (y / 8)) * 9),
                255};
}

// Each run uses a fresh reader that starts at the first byte; the time covers the decode alone,
// not destroy_bitmap, and after the 15 times are sorted, index 7 is the median.
double median_ms(const picture_bytes &bytes, BITMAP *(*decode)(image_reader *)) {
    std::vector<double> times;
    for (int run = 0; run < 15; run++) {
        image_reader reader = image_reader_memory(bytes.data(), bytes.size());
        const auto start = std::chrono::steady_clock::now();
        BITMAP *bitmap = decode(&reader);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // A failed decode ends the program with status 1 instead of printing a time for it.
        if (!bitmap) {
            std::fprintf(stderr, "decode failed\n");
            std::exit(1);
        }
        destroy_bitmap(bitmap);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    // Allegro runs with no system driver, and the depth set here makes each decoded bitmap 16-bit.
    set_color_depth(16);
    png_spec colour;
    colour.width = kWidth, colour.height = kHeight;
    png_spec interlaced = colour;
    interlaced.interlaced = true;
    png_spec palette = colour;
    // Four bits hold 16 colours, which matches the lambda below, whose red value runs from 0 to 15
    // in 16-pixel steps.
    palette.color_type = PNG_COLOR_TYPE_PALETTE, palette.bit_depth = 4;

    struct {
        const char *name;
        picture_bytes bytes;
        BITMAP *(*decode)(image_reader *);
    } cases[] = {
        {"PNG colour", make_png(colour, scene), png_load},
        {"PNG colour, interlaced", make_png(interlaced, scene), png_load},
        {"PNG 16-colour palette", make_png(palette, [](uint32_t x, uint32_t y) { return rgba{uint8_t((x / 16 + y / 16) % 16), 0, 0, 255}; }), png_load},
        {"JPEG colour", make_jpeg(kWidth, kHeight, true, false, scene), jpeg_load},
        {"JPEG colour, progressive", make_jpeg(kWidth, kHeight, true, true, scene), jpeg_load},
        {"JPEG grey", make_jpeg(kWidth, kHeight, false, false, scene), jpeg_load},
    };
    std::printf("%-26s %10s %10s\n", "640 x 480", "bytes", "ms");
    for (auto &c : cases)
        std::printf("%-26s %10zu %10.2f\n", c.name, c.bytes.size(), median_ms(c.bytes, c.decode));
    return 0;
}
