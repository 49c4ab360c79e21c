// Pictures made for tests, the fuzz seeds and the benchmark: PNG files
// written through libpng, JPEG files through libjpeg, and damaged copies of
// them.  Pixel colours come from a function of (x, y), so a test can say
// what a decoded pixel should be.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using picture_bytes = std::vector<uint8_t>;

struct rgba {
    uint8_t r, g, b, a;
};

using pixel_source = std::function<rgba(uint32_t x, uint32_t y)>;

// A PNG of the given colour type (PNG_COLOR_TYPE_*) and bit depth.  Grey
// pictures take the red component; palette pictures use the fixture
// palette (16 colours, fewer below 4 bits) and the pixel's red component,
// modulo the palette's size, as the index.  Without
// `gamma_chunk` the file carries no sRGB or gAMA chunk, so the decoder's
// gamma correction applies in full; with it, an sRGB chunk leaves pixels as
// they are.
struct png_spec {
    uint32_t width = 16, height = 8;
    int color_type = 2;
    int bit_depth = 8;
    bool interlaced = false;
    bool gamma_chunk = true;
};
picture_bytes make_png(const png_spec &spec, const pixel_source &pixels);

// The colours of the fixture palette.
rgba fixture_palette(uint32_t index);

// A baseline (or progressive) JPEG of quality 95, grey or colour.
picture_bytes make_jpeg(uint32_t width, uint32_t height, bool colour, bool progressive,
                        const pixel_source &pixels);

// A picture of one colour.
pixel_source solid(rgba colour);
// Four quarters: red at the top left, green at the top right, half-clear
// blue at the bottom left, white at the bottom right.
pixel_source quarters(uint32_t width, uint32_t height);
// Varied colours everywhere: a gradient mixed with a pattern.
pixel_source busy();

// Damaged copies.
picture_bytes truncated(const picture_bytes &bytes, size_t keep);
// The IDAT chunk's CRC changed.
picture_bytes png_bad_crc(const picture_bytes &png);
// The IHDR width and height replaced (CRC fixed so libpng reads them).
picture_bytes png_with_size(const picture_bytes &png, uint32_t width, uint32_t height);
// The SOF marker's width and height replaced.
picture_bytes jpeg_with_size(const picture_bytes &jpeg, uint16_t width, uint16_t height);

// Hostile copies.
// A chunk of `type` holding `data` put in after IHDR.  Its length field says
// `declared` bytes when that is given, so it can claim far more than the
// file holds.
picture_bytes png_with_chunk(const picture_bytes &png, const char *type, const picture_bytes &data,
                             uint32_t declared = 0);
// The image data compressed again (zlib level `level`) with `tail` zero
// bytes after the last row: data that inflates on past the image.
picture_bytes png_with_compressed_tail(const picture_bytes &png, uint64_t tail, int level);
// `filler` bytes (none of them 0xFF) put in before the end marker.
picture_bytes jpeg_with_filler(const picture_bytes &jpeg, size_t filler);
// A progressive grey JPEG stored in `scans` scans (2 to 694): each AC
// coefficient in a scan of its own, then refined bit by bit.
picture_bytes make_jpeg_scans(uint32_t width, uint32_t height, int scans, const pixel_source &pixels);
