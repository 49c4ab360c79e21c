// The demo's two pictures, drawn from a few shapes and a fixed sequence of
// stars, and written as PNG through libpng.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>

#include "stories/demo_media.h"

namespace demo_media {

namespace {

struct color {
    double r, g, b;
};

const color sky_color = {double(sky[0]), double(sky[1]), double(sky[2])};

void put(picture &p, int x, int y, color c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    uint8_t *px = &p.rgb[(size_t(y) * p.width + x) * 3];
    px[0] = uint8_t(std::clamp(c.r, 0.0, 255.0));
    px[1] = uint8_t(std::clamp(c.g, 0.0, 255.0));
    px[2] = uint8_t(std::clamp(c.b, 0.0, 255.0));
}

color mix(color a, color b, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    return {a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount, a.b + (b.b - a.b) * amount};
}

picture blank(int width, int height) {
    picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) put(p, x, y, sky_color);
    return p;
}

void fill(picture &p, int left, int top, int right, int bottom, color c) {
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++) put(p, x, y, c);
}

// Stars from a fixed sequence, kept out of the comet's place so that the
// comet's arrival is the only change there.
void stars(picture &p) {
    uint32_t seed = 20261212;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int n = 0; n < 110; n++) {
        int x = int(next() % uint32_t(p.width));
        int y = int(next() % 52);
        double brightness = 0.45 + (next() % 55) / 100.0;
        if (x >= comet_x - 10 && x < comet_x + comet_width + 10 && y < comet_y + comet_height + 4) continue;
        put(p, x, y, mix(sky_color, {255, 250, 225}, brightness));
    }
}

// The top of the hill at column x: highest in the middle.
int hill_top(int x) {
    double d = (x - scene_width / 2) / 180.0;
    return int(scene_height - 34.0 * std::exp(-d * d));
}

}  // namespace

picture scene() {
    picture p = blank(scene_width, scene_height);
    stars(p);
    const color hill = {double(grass[0]), double(grass[1]), double(grass[2])};
    for (int x = 0; x < p.width; x++) fill(p, x, hill_top(x), x + 1, p.height, hill);
    // The observatory: a stone drum under a silver dome with its slot shut.
    const int centre = scene_width / 2, dome_base = 34, dome_radius = 20;
    fill(p, centre - 20, dome_base, centre + 20, 50, {150, 146, 140});
    for (int y = dome_base - dome_radius; y < dome_base; y++)
        for (int x = centre - dome_radius; x < centre + dome_radius; x++) {
            double dx = x + 0.5 - centre, dy = y + 0.5 - dome_base;
            if (dx * dx + dy * dy <= dome_radius * dome_radius) put(p, x, y, {190, 192, 200});
        }
    fill(p, centre - 2, dome_base - dome_radius + 1, centre + 2, dome_base, {40, 40, 48});
    fill(p, centre - 4, 42, centre + 4, 50, {90, 60, 30});
    fill(p, lamp_left, lamp_top, lamp_right, lamp_bottom, {double(lamp[0]), double(lamp[1]), double(lamp[2])});
    // Lights of the village, far down the slope.
    for (int x : {52, 61, 66, 78, 90}) put(p, x, 77, {255, 180, 80});
    return p;
}

picture comet() {
    picture p = blank(comet_width, comet_height);
    // The tail streams from the head towards the top right, widening and
    // fading as it goes.
    const double tail_x = comet_width - 4.0 - comet_head_x, tail_y = 4.0 - comet_head_y;
    const double tail_length = std::sqrt(tail_x * tail_x + tail_y * tail_y);
    const double ux = tail_x / tail_length, uy = tail_y / tail_length;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            double dx = x - comet_head_x, dy = y - comet_head_y;
            double along = dx * ux + dy * uy, across = dx * uy - dy * ux;
            color c = sky_color;
            if (along > 0 && along < tail_length) {
                double spread = 1.0 + along * 0.09;
                double strength = std::exp(-across * across / (2 * spread * spread)) * (1 - along / tail_length);
                c = mix(c, {200, 215, 255}, 0.85 * strength);
            }
            double glow = std::exp(-(dx * dx + dy * dy) / (2 * 2.5 * 2.5));
            put(p, x, y, mix(c, {255, 255, 245}, glow));
        }
    return p;
}

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// Kept apart from the setjmp frame: nothing with a destructor lives in it.
bool write_png(const picture &p, png_bytep *rows, std::vector<uint8_t> *out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Encoded for a display of gamma 2.2, so that such a display shows the
    // colours as given and the sky meets the window's background exactly.
    png_set_gAMA(png, info, 1 / 2.2);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> png_file(const picture &p) {
    std::vector<png_bytep> rows(size_t(p.height));
    for (int y = 0; y < p.height; y++)
        rows[size_t(y)] = const_cast<png_bytep>(&p.rgb[size_t(y) * p.width * 3]);
    std::vector<uint8_t> out;
    if (!write_png(p, rows.data(), &out)) out.clear();
    return out;
}

}  // namespace demo_media
