// Writes the seeds of the picture fuzz targets: the test suite's PNG and
// JPEG fixtures, each kind once, and a few damaged and hostile ones.
//
//   fuzz_make_picture_seeds <png folder> <jpeg folder>
#include <png.h>

#include <fstream>
#include <string>

#include "tests/drivers/allegro/picture_fixtures.h"

namespace {

// The stream is opened in binary mode so the bytes land unchanged; if the path cannot be opened,
// the write does nothing and no error is reported.
void write(const std::string &path, const picture_bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Every PNG seed is 13 by 7 pixels filled from busy(). Only the colour type, bit depth,
// interlacing and the gamma chunk vary, and the gamma chunk is written unless the caller says
// otherwise.
picture_bytes png_of(int type, int depth, bool interlaced, bool gamma_chunk = true) {
    png_spec spec;
    spec.width = 13, spec.height = 7, spec.color_type = type, spec.bit_depth = depth;
    spec.interlaced = interlaced, spec.gamma_chunk = gamma_chunk;
    return make_png(spec, busy());
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) return 2;
    const std::string png = argv[1], jpeg = argv[2];
    // n numbers the files seed0, seed1 and so on. It is set back to 0 before the JPEG seeds, so
    // those are numbered from seed0 in their own folder.
    int n = 0;
    auto put_png = [&](const picture_bytes &b) { write(png + "/seed" + std::to_string(n++) + ".png", b); };
    // Grey at each listed depth, then palette at 1, 4 and 8 bits, where only the 4-bit one is
    // interlaced.
    for (int depth : {1, 2, 4, 8, 16}) put_png(png_of(PNG_COLOR_TYPE_GRAY, depth, false));
    for (int depth : {1, 4, 8}) put_png(png_of(PNG_COLOR_TYPE_PALETTE, depth, depth == 4));
    put_png(png_of(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false));
    // This is the only seed written without a gamma chunk.
    put_png(png_of(PNG_COLOR_TYPE_RGB, 8, false, false));
    put_png(png_of(PNG_COLOR_TYPE_RGB, 8, true));
    put_png(png_of(PNG_COLOR_TYPE_RGB, 16, false));
    put_png(png_of(PNG_COLOR_TYPE_RGB_ALPHA, 8, true));
    // Each damaged seed starts from a valid 8-bit RGB image and spoils one thing through the
    // fixture helpers: the checksum, the stated size, an added chunk carrying cut (three bytes
    // with a zero inside), or a compressed tail.
    put_png(png_bad_crc(png_of(PNG_COLOR_TYPE_RGB, 8, false)));
    put_png(png_with_size(png_of(PNG_COLOR_TYPE_RGB, 8, false), 16385, 2));
    const picture_bytes cut = {'a', 0, 'b'};
    for (const char *type : {"tEXt", "zTXt", "sPLT"})
        put_png(png_with_chunk(png_of(PNG_COLOR_TYPE_RGB, 8, false), type, cut, 0x7FFFFFF0));
    put_png(png_with_compressed_tail(png_of(PNG_COLOR_TYPE_RGB, 8, true), 1 << 20, 9));

    n = 0;
    auto put_jpeg = [&](const picture_bytes &b) { write(jpeg + "/seed" + std::to_string(n++) + ".jpg", b); };
    // Four 24 by 16 JPEGs: grey and colour, each baseline and progressive.
    for (bool colour : {false, true})
        for (bool progressive : {false, true}) put_jpeg(make_jpeg(24, 16, colour, progressive, busy()));
    // plain is kept so the damaged JPEGs below all derive from one 17 by 9 colour image; the
    // truncated one loses its last two bytes.
    const picture_bytes plain = make_jpeg(17, 9, true, false, quarters(17, 9));
    put_jpeg(plain);
    put_jpeg(truncated(plain, plain.size() - 2));
    put_jpeg(jpeg_with_size(plain, 16385, 9));
    put_jpeg(jpeg_with_filler(plain, 600));
    put_jpeg(make_jpeg_scans(24, 16, 101, busy()));
    return 0;
}
