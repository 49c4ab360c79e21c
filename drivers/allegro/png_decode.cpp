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

// The largest block libpng may allocate.  libpng only warns when a chunk
// is longer than its chunk limit, then allocates and clears as much as the
// chunk claims (2 GB for a text chunk in a file of a hundred bytes), so its
// allocator refuses more; libpng then passes the chunk over or refuses the
// picture.  The rows of the widest picture fit eight times over.
constexpr png_alloc_size_t kPngLargestBlock = 1 << 20;

// Past its last row a PNG gets this many bytes to close its compressed data
// and reach its end chunk.  Data that runs on further is not read: it would
// be inflated or checked for nothing, at every decode.
constexpr uint64_t kPngTailLimit = 4096;

// What the recovery point is jumped to with when the picture is whole but
// its data runs on (libpng's own errors jump with 1).
constexpr int kPngWhole = 2;

struct png_decode_state {
    png_structp png = nullptr;
    png_infop info = nullptr;
    image_reader *reader = nullptr;
    BITMAP *bitmap = nullptr;
    int depth = 0;                      // the bitmap's, after the transforms
    PALETTE palette;
    uint64_t rows_left = UINT64_MAX;    // rows still to come out of the transforms
    uint64_t tail = 0;                  // bytes read after the last row
};

png_voidp png_allocate(png_structp, png_alloc_size_t size) {
    return size <= kPngLargestBlock ? std::malloc(size) : nullptr;
}

void png_release(png_structp, png_voidp block) { std::free(block); }

// libpng reads through here.  Running out of picture is a libpng error;
// reading on for more than kPngTailLimit bytes after the last row ends the
// decode with the picture as it is.
void png_read_data(png_structp png, png_bytep out, png_size_t count) {
    png_decode_state *s = static_cast<png_decode_state *>(png_get_io_ptr(png));
    if (s->rows_left == 0) {
        s->tail += count;
        if (s->tail > kPngTailLimit) png_longjmp(png, kPngWhole);
    }
    while (count > 0) {
        const uint32_t want = count > 0x10000 ? 0x10000 : uint32_t(count);
        const uint32_t got = image_read(s->reader, out, want);
        if (got == 0) png_error(png, "picture data ends early");
        out += got;
        count -= got;
    }
}

// Every row that holds pixels passes through the transforms once, the last
// one just before libpng goes on to read what follows the image.
void png_count_row(png_structp png, png_row_infop, png_bytep) {
    png_decode_state *s = static_cast<png_decode_state *>(png_get_io_ptr(png));
    if (s->rows_left > 0) s->rows_left--;
}

// Rows that hold pixels: interlacing leaves some passes of a narrow or low
// picture empty.
uint64_t png_rows_with_pixels(png_uint_32 width, png_uint_32 height, int interlace) {
    if (interlace == PNG_INTERLACE_NONE) return height;
    uint64_t rows = 0;
    for (int pass = 0; pass < 7; pass++)
        if (PNG_PASS_COLS(width, pass) > 0) rows += PNG_PASS_ROWS(height, pass);
    return rows;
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
    png_set_read_user_transform_fn(png, png_count_row);
}

// Everything libpng can jump out of.  Answers the bitmap in the depth the
// transforms give (s->depth), or none.  On a jump back for an error the
// bitmap made so far is destroyed; on one for data running on past the
// image it is the answer.  The caller destroys libpng's structures.
BITMAP *png_decode(png_decode_state *s) {
    if (const int jump = setjmp(png_jmpbuf(s->png))) {
        BITMAP *bitmap = s->bitmap;
        s->bitmap = nullptr;
        if (jump == kPngWhole) return bitmap;
        if (bitmap) destroy_bitmap(bitmap);
        return nullptr;
    }
    png_structp png = s->png;
    png_set_read_fn(png, s, png_read_data);
    png_set_sig_bytes(png, 0);
    png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
    png_set_chunk_malloc_max(png, kPngLargestBlock);
    // Pictures need no text; skipping it spares reading it into memory.
    static const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_info(png, s->info);

    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    png_get_IHDR(png, s->info, &width, &height, &bit_depth, &color_type, &interlace, nullptr, nullptr);
    if (!image_size_allowed(width, height)) return nullptr;

    png_set_transforms(s, bit_depth, color_type);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, s->info);

    // The depth after the transforms decides the bitmap; every row must be
    // exactly one bitmap row long.
    const int depth = png_get_channels(png, s->info) * png_get_bit_depth(png, s->info);
    if (depth != 8 && depth != 24 && depth != 32) return nullptr;
    if (png_get_rowbytes(png, s->info) != uint64_t(width) * uint64_t(depth / 8)) return nullptr;

    s->depth = depth;
    s->bitmap = create_bitmap_ex(depth, int(width), int(height));
    if (!s->bitmap) return nullptr;
    s->rows_left = png_rows_with_pixels(width, height, interlace);
    for (int pass = 0; pass < passes; pass++)
        for (png_uint_32 y = 0; y < height; y++) png_read_row(png, s->bitmap->line[y], nullptr);
    png_read_end(png, nullptr);

    BITMAP *bitmap = s->bitmap;
    s->bitmap = nullptr;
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
    state.reader = reader;
    state.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr,
                                         png_allocate, png_release);
    if (!state.png) return nullptr;
    state.info = png_create_info_struct(state.png);
    BITMAP *bitmap = state.info ? png_decode(&state) : nullptr;
    png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    // The conversion destroys the bitmap it was given, also when it fails.
    const int target = _color_load_depth(state.depth, FALSE);
    if (bitmap && target != state.depth) bitmap = _fixup_loaded_bitmap(bitmap, state.palette, target);
    return bitmap;
}
