// PNG pictures through libpng.  Rows are read straight into a bitmap of the
// depth the transforms give (8 with a palette, 24, or 32 with alpha), which
// is then converted to the screen's depth.
#include <png.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "drivers/allegro/image_decode.h"

namespace {

struct png_decode_state {
    png_structp png = nullptr;
    png_infop info = nullptr;
    BITMAP *bitmap = nullptr;
    PALETTE palette;
};

// libpng reads through here; running out of picture is a libpng error.
void png_read_data(png_structp png, png_bytep out, png_size_t count) {
    image_reader *reader = static_cast<image_reader *>(png_get_io_ptr(png));
    while (count > 0) {
        const uint32_t want = count > 0x10000 ? 0x10000 : uint32_t(count);
        const uint32_t got = image_read(reader, out, want);
        if (got == 0) png_error(png, "picture data ends early");
        out += got;
        count -= got;
    }
}

void png_take_palette(png_decode_state *s, int color_type) {
    std::memset(s->palette, 0, sizeof(s->palette));
    png_colorp colors = nullptr;
    int count = 0;
    if (!(color_type & PNG_COLOR_MASK_COLOR) || !png_get_PLTE(s->png, s->info, &colors, &count))
        return;
    for (int i = 0; i < count && i < PAL_SIZE; i++) {
        s->palette[i].r = colors[i].red >> 2;
        s->palette[i].g = colors[i].green >> 2;
        s->palette[i].b = colors[i].blue >> 2;
    }
}

void png_set_transforms(png_decode_state *s, int bit_depth, int color_type) {
    png_structp png = s->png;
    // Sixteen-bit channels become eight so that every row fits its bitmap.
    png_set_strip_16(png);
    png_set_packing(png);
    if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand(png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);

    // An sRGB picture is shown as it is stored; any other is corrected from
    // its own gamma (0.5 when it names none) to the display's.
    int intent = 0;
    double file_gamma = 0;
    if (!png_get_sRGB(png, s->info, &intent)) {
        if (!png_get_gAMA(png, s->info, &file_gamma)) file_gamma = 0.5;
        png_set_gamma(png, png_screen_gamma(), file_gamma);
    }
    png_take_palette(s, color_type);
    // Allegro keeps 24-bit pixels blue first when red sits above blue.
    if (_rgb_r_shift_24 > _rgb_b_shift_24) png_set_bgr(png);
}

// Everything libpng can jump out of.  On a jump back the bitmap made so far
// is destroyed; the caller destroys libpng's structures.
BITMAP *png_decode(png_decode_state *s, image_reader *reader) {
    if (setjmp(png_jmpbuf(s->png))) {
        if (s->bitmap) destroy_bitmap(s->bitmap);
        s->bitmap = nullptr;
        return nullptr;
    }
    png_structp png = s->png;
    png_set_read_fn(png, reader, png_read_data);
    png_set_sig_bytes(png, 0);
    png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
    png_read_info(png, s->info);

    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0;
    png_get_IHDR(png, s->info, &width, &height, &bit_depth, &color_type, nullptr, nullptr, nullptr);
    if (!image_size_allowed(width, height)) return nullptr;

    png_set_transforms(s, bit_depth, color_type);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, s->info);

    // The depth after the transforms decides the bitmap; every row must be
    // exactly one bitmap row long.
    const int depth = png_get_channels(png, s->info) * png_get_bit_depth(png, s->info);
    if (depth != 8 && depth != 24 && depth != 32) return nullptr;
    if (png_get_rowbytes(png, s->info) != uint64_t(width) * uint64_t(depth / 8)) return nullptr;

    s->bitmap = create_bitmap_ex(depth, int(width), int(height));
    if (!s->bitmap) return nullptr;
    for (int pass = 0; pass < passes; pass++)
        for (png_uint_32 y = 0; y < height; y++) png_read_row(png, s->bitmap->line[y], nullptr);
    png_read_end(png, nullptr);

    BITMAP *bitmap = s->bitmap;
    s->bitmap = nullptr;
    const int target = _color_load_depth(depth, FALSE);
    // The conversion destroys the bitmap it was given, also when it fails.
    if (target != depth) bitmap = _fixup_loaded_bitmap(bitmap, s->palette, target);
    return bitmap;
}

}  // namespace

double png_screen_gamma() {
    constexpr double kDefault = 2.2;
    const char *text = std::getenv("SCREEN_GAMMA");
    if (!text) return kDefault;
    const char *end = text + std::strlen(text);
    double gamma = 0;
    const auto [stop, error] = std::from_chars(text, end, gamma);
    if (error != std::errc() || stop != end || !std::isfinite(gamma) || gamma <= 0) return kDefault;
    return gamma;
}

BITMAP *png_load(image_reader *reader) {
    png_decode_state state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!state.png) return nullptr;
    state.info = png_create_info_struct(state.png);
    BITMAP *bitmap = state.info ? png_decode(&state, reader) : nullptr;
    png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    return bitmap;
}
