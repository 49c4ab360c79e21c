// The PNG and JPEG decoders on pictures made here: every kind of PNG the
// decoder transforms, grey and colour JPEG with the decoder's settings, and
// damaged pictures, which must all give none.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "drivers/allegro/image_decode.h"
#include "tests/drivers/allegro/image_test_surface.h"
#include "tests/drivers/allegro/picture_fixtures.h"
#include "tests/support/process_memory.h"

namespace {

// Each test starts Allegro for pictures at a 16-bit colour depth, which the decoders follow.
// SCREEN_GAMMA is unset before and after each test, so neither the environment nor a test's own
// value reaches another test.
class ImageDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        image_test_allegro_start();
        set_color_depth(16);
        unsetenv("SCREEN_GAMMA");
    }
    void TearDown() override {
        set_color_depth(16);
        unsetenv("SCREEN_GAMMA");
    }
};

// The reader points into bytes, which must outlive the call. The caller destroys the bitmap, which
// is null when decoding fails.
BITMAP *decode_png(const picture_bytes &bytes) {
    image_reader reader = image_reader_memory(bytes.data(), bytes.size());
    return png_load(&reader);
}

BITMAP *decode_jpeg(const picture_bytes &bytes, const jpeg_options *options = nullptr) {
    image_reader reader = image_reader_memory(bytes.data(), bytes.size());
    // Options go through jpeg_decode without a palette. Otherwise jpeg_load is used with its own
    // settings.
    return options ? jpeg_decode(&reader, nullptr, options) : jpeg_load(&reader);
}

// Sixteen-bit pixels keep 5 or 6 bits of each component.
void expect_colour(BITMAP *bitmap, int x, int y, rgba want, int tolerance = 8) {
    // The default tolerance of 8 covers the three low bits a five-bit component loses.
    const pixel_rgb got = pixel_at(bitmap, x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
}

rgba grey(int v) { return rgba{uint8_t(v), uint8_t(v), uint8_t(v), 255}; }

// How far the resident memory rose, in megabytes, while `run` ran (the
// process's peak is started afresh first).
long peak_growth_mb(const std::function<void()> &run) {
    // The peak is reset just before the run, so VmHWM afterwards is the highest resident size
    // during the run. Both values are in kilobytes, and dividing by 1024 gives megabytes.
    const long before = status_kilobytes("VmRSS:");
    reset_peak_memory();
    run();
    return (status_kilobytes("VmHWM:") - before) / 1024;
}

// Four upright bands of grey 0, 85, 170 and 255: exact at every PNG depth
// but 1, where the two dark bands are black and the two light ones white.
pixel_source bands(uint32_t width) {
    // The multiply comes before the divide: for width 16, x = 5 gives 20 / 16 = 1, which is grey
    // 85, and x = 15 gives 60 / 16 = 3, which is 255.
    return [width](uint32_t x, uint32_t) { return grey(int(85 * (x * 4 / width))); };
}

struct grey_case {
    int color_type;
    int bit_depth;
};

// Google Test uses this to print the parameter when a case fails.
void PrintTo(const grey_case &c, std::ostream *os) {
    *os << "colour type " << c.color_type << ", " << c.bit_depth << " bits";
}

class GreyPngTest : public ImageDecodeTest, public ::testing::WithParamInterface<grey_case> {};

// Each band is 4 pixels wide, and x = band × 4 + 1 samples inside it, away from the band's edges.
TEST_P(GreyPngTest, DecodesToGreyOfTheScreenDepth) {
    const grey_case c = GetParam();
    png_spec spec;
    spec.width = 16, spec.height = 4, spec.color_type = c.color_type, spec.bit_depth = c.bit_depth;
    BITMAP *bitmap = decode_png(make_png(spec, bands(16)));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap_color_depth(bitmap), 16);
    EXPECT_EQ(bitmap->w, 16);
    EXPECT_EQ(bitmap->h, 4);
    // At one bit, 85 falls to black and 170 rises to white.
    const int want[4] = {0, c.bit_depth == 1 ? 0 : 85, c.bit_depth == 1 ? 255 : 170, 255};
    for (int band = 0; band < 4; band++) expect_colour(bitmap, band * 4 + 1, 2, grey(want[band]));
    destroy_bitmap(bitmap);
}

// Grey is tried at every PNG depth, and grey with alpha at the two depths PNG allows for it, 8 and
// 16.
INSTANTIATE_TEST_SUITE_P(Depths, GreyPngTest,
                         ::testing::Values(grey_case{PNG_COLOR_TYPE_GRAY, 1},
                                           grey_case{PNG_COLOR_TYPE_GRAY, 2},
                                           grey_case{PNG_COLOR_TYPE_GRAY, 4},
                                           grey_case{PNG_COLOR_TYPE_GRAY, 8},
                                           grey_case{PNG_COLOR_TYPE_GRAY, 16},
                                           grey_case{PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                                           grey_case{PNG_COLOR_TYPE_GRAY_ALPHA, 16}));

struct colour_case {
    const char *name;
    int color_type;
    int bit_depth;
};

void PrintTo(const colour_case &c, std::ostream *os) { *os << c.name; }

class ColourPngTest : public ImageDecodeTest, public ::testing::WithParamInterface<colour_case> {};

TEST_P(ColourPngTest, KeepsEachQuarterItsColour) {
    const colour_case c = GetParam();
    png_spec spec;
    spec.width = 20, spec.height = 10, spec.color_type = c.color_type, spec.bit_depth = c.bit_depth;
    const pixel_source pixels = quarters(20, 10);
    BITMAP *bitmap = decode_png(make_png(spec, pixels));
    ASSERT_NE(bitmap, nullptr) << c.name;
    EXPECT_EQ(bitmap_color_depth(bitmap), 16);
    // Each expected colour comes from the same source that made the picture, so the check does not
    // depend on which colours quarters uses. The points include the last pixel, 19,9.
    for (auto [x, y] : {std::pair{2, 2}, {15, 1}, {3, 8}, {19, 9}}) {
        rgba want = pixels(uint32_t(x), uint32_t(y));
        expect_colour(bitmap, x, y, want);  // alpha plays no part
    }
    destroy_bitmap(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ColourPngTest,
                         ::testing::Values(colour_case{"RGB", PNG_COLOR_TYPE_RGB, 8},
                                           colour_case{"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8},
                                           colour_case{"RGB16", PNG_COLOR_TYPE_RGB, 16},
                                           colour_case{"RGBA16", PNG_COLOR_TYPE_RGB_ALPHA, 16}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageDecodeTest, PalettePngGoesThroughItsPalette) {
    for (int depth : {4, 8}) {
        png_spec spec;
        spec.width = 16, spec.height = 3, spec.color_type = PNG_COLOR_TYPE_PALETTE, spec.bit_depth = depth;
        // The red component is used as the palette index. In row 1 the index is (x + 1) % 16, so x
        // = 15 wraps to entry 0, matching the expected colours below.
        BITMAP *bitmap = decode_png(make_png(spec, [](uint32_t x, uint32_t y) {
            return rgba{uint8_t((x + y) % 16), 0, 0, 255};
        }));
        ASSERT_NE(bitmap, nullptr) << depth;
        EXPECT_EQ(bitmap_color_depth(bitmap), 16);
        for (int x : {0, 5, 15}) expect_colour(bitmap, x, 1, fixture_palette(uint32_t(x + 1) % 16));
        destroy_bitmap(bitmap);
    }
}

// Odd sizes leave the seven interlace passes partly filled. The 16-bit pixel values must equal
// those of the same picture stored progressively.
TEST_F(ImageDecodeTest, InterlacedPngMatchesItsProgressiveTwin) {
    for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_PALETTE}) {
        png_spec spec;
        spec.width = 13, spec.height = 11, spec.color_type = type;
        spec.bit_depth = type == PNG_COLOR_TYPE_PALETTE ? 4 : 8;
        pixel_source pixels = type == PNG_COLOR_TYPE_PALETTE
                                  ? pixel_source([](uint32_t x, uint32_t y) { return rgba{uint8_t((x * y) % 16), 0, 0, 0}; })
                                  : busy();
        BITMAP *plain = decode_png(make_png(spec, pixels));
        spec.interlaced = true;
        BITMAP *interlaced = decode_png(make_png(spec, pixels));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(interlaced, nullptr);
        int differing = 0;
        for (int y = 0; y < 11; y++)
            for (int x = 0; x < 13; x++) differing += getpixel(plain, x, y) != getpixel(interlaced, x, y);
        EXPECT_EQ(differing, 0) << "colour type " << type;
        destroy_bitmap(plain);
        destroy_bitmap(interlaced);
    }
}

// Without sRGB or gAMA the file's gamma is taken as 0.5: a display gamma
// of 1.0 darkens mid grey to about a quarter, the usual 2.2 lightens it.
TEST_F(ImageDecodeTest, ScreenGammaCorrectsPicturesWithoutTheirOwn) {
    png_spec spec;
    spec.width = 4, spec.height = 4, spec.color_type = PNG_COLOR_TYPE_GRAY, spec.gamma_chunk = false;
    const picture_bytes png = make_png(spec, solid(grey(128)));
    struct {
        const char *value;
        int want;
    } cases[] = {{"1.0", 64}, {nullptr, 137}, {"junk", 137}};
    for (auto c : cases) {
        if (c.value) setenv("SCREEN_GAMMA", c.value, 1);
        else unsetenv("SCREEN_GAMMA");
        BITMAP *bitmap = decode_png(png);
        ASSERT_NE(bitmap, nullptr);
        expect_colour(bitmap, 1, 1, grey(c.want));
        destroy_bitmap(bitmap);
    }
}

TEST_F(ImageDecodeTest, ScreenGammaMustBeAPositiveNumber) {
    struct {
        const char *value;
        double want;
    } cases[] = {{nullptr, 2.2}, {"1.0", 1.0}, {"1.8", 1.8}, {"0.45", 0.45}, {"0", 2.2},
                 {"-1", 2.2},    {"", 2.2},    {"abc", 2.2}, {"1.5x", 2.2},  {"inf", 2.2},
                 {"nan", 2.2}};
    for (auto c : cases) {
        if (c.value) setenv("SCREEN_GAMMA", c.value, 1);
        else unsetenv("SCREEN_GAMMA");
        EXPECT_DOUBLE_EQ(png_screen_gamma(), c.want) << (c.value ? c.value : "(unset)");
    }
}

// Sampling at 8 and 24 takes the middle of each quarter of the 32 × 32 picture, away from the
// edges between colours. The tolerance is 16 for JPEG's loss.
TEST_F(ImageDecodeTest, JpegKeepsGreyGreyAndColoursNearWhereTheyWere) {
    const pixel_source pixels = quarters(32, 32);
    for (bool progressive : {false, true}) {
        BITMAP *colour = decode_jpeg(make_jpeg(32, 32, true, progressive, pixels));
        BITMAP *grey_picture = decode_jpeg(make_jpeg(32, 32, false, progressive, pixels));
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(grey_picture, nullptr);
        EXPECT_EQ(colour->w, 32);
        EXPECT_EQ(bitmap_color_depth(colour), 16);
        for (auto [x, y] : {std::pair{8, 8}, {24, 8}, {8, 24}, {24, 24}}) {
            expect_colour(colour, x, y, pixels(uint32_t(x), uint32_t(y)), 16);
            const pixel_rgb g = pixel_at(grey_picture, x, y);
            // In a grey picture red and blue keep the same five bits, so they must match exactly.
            EXPECT_EQ(g.r, g.b);
            EXPECT_NEAR(g.r, g.g, 4);  // green keeps one bit more
            EXPECT_NEAR(g.r, pixels(uint32_t(x), uint32_t(y)).r, 16);
        }
        destroy_bitmap(colour);
        destroy_bitmap(grey_picture);
    }
}

// The second value divides the size: 32 / 2 = 16, / 4 = 8, / 8 = 4, while 3 leaves the full 32. A
// first value of 1 gives grey, and a third of 1 changes neither size nor colour. The last two
// values must name a range within 256 palette entries: 200 + 57 = 257 and a negative value are
// refused.
TEST_F(ImageDecodeTest, JpegSettingsScaleGreyAndSpeed) {
    const picture_bytes jpeg = make_jpeg(32, 16, true, false, quarters(32, 16));
    struct {
        jpeg_options options;
        int width;
        bool grey;
    } cases[] = {
        {{0, 2, 0, 0, 256}, 16, false}, {{0, 4, 0, 0, 256}, 8, false}, {{0, 8, 0, 0, 256}, 4, false},
        {{0, 3, 0, 0, 256}, 32, false},  // not a scale libjpeg takes: full size
        {{1, 1, 0, 0, 256}, 32, true},   {{0, 1, 1, 0, 256}, 32, false},
    };
    for (auto &c : cases) {
        BITMAP *bitmap = decode_jpeg(jpeg, &c.options);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->w, c.width);
        // The picture is 32 × 16, so the height is half the width at every scale.
        EXPECT_EQ(bitmap->h, c.width / 2);
        const pixel_rgb p = pixel_at(bitmap, 0, 0);  // red quarter
        if (c.grey) {
            EXPECT_EQ(p.r, p.b);
        } else {
            EXPECT_GT(p.r, 200);
            EXPECT_LT(p.b, 60);
        }
        destroy_bitmap(bitmap);
    }
    const jpeg_options bad_ranges[] = {{0, 1, 0, 0, 257}, {0, 1, 0, 256, 0}, {0, 1, 0, 200, 57},
                                       {0, 1, 0, -1, 10}, {0, 1, 0, 0, -1}};
    for (const jpeg_options &o : bad_ranges) EXPECT_EQ(decode_jpeg(jpeg, &o), nullptr);
}

// On an 8-bit screen every index falls in the range given, entries 10 to 29. The palette passed in
// is filled with the colours.
TEST_F(ImageDecodeTest, JpegOnAnEightBitScreenUsesItsPaletteRange) {
    const picture_bytes jpeg = make_jpeg(32, 16, true, false, quarters(32, 16));
    set_color_depth(8);
    PALETTE palette = {};
    const jpeg_options options = {0, 1, 0, 10, 20};
    image_reader reader = image_reader_memory(jpeg.data(), jpeg.size());
    BITMAP *bitmap = jpeg_decode(&reader, palette, &options);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap_color_depth(bitmap), 8);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++) {
            const int index = getpixel(bitmap, x, y);
            ASSERT_GE(index, 10);
            ASSERT_LT(index, 30);
        }
    const RGB red = palette[getpixel(bitmap, 4, 4)];  // six-bit components
    // Palette components run from 0 to 63, so the red quarter shows as red above 50 and green
    // below 12.
    EXPECT_GT(red.r, 50);
    EXPECT_LT(red.g, 12);
    destroy_bitmap(bitmap);
}

// What a reader hands out stops at the picture's length, also when the
// bytes go on in memory or in the file.
TEST_F(ImageDecodeTest, DecodersReadNoFurtherThanThePicture) {
    png_spec spec;
    const picture_bytes png = make_png(spec, busy());
    const picture_bytes jpeg = make_jpeg(16, 16, true, false, busy());
    image_reader whole = image_reader_memory(png.data(), png.size());
    BITMAP *bitmap = png_load(&whole);
    EXPECT_NE(bitmap, nullptr);
    if (bitmap) destroy_bitmap(bitmap);
    // A PNG ends with the 12-byte IEND chunk, so leaving off the last 12 bytes must fail, and the
    // reader's offset must not pass the length it was given.
    image_reader short_png = image_reader_memory(png.data(), png.size() - 12);  // no IEND
    EXPECT_EQ(png_load(&short_png), nullptr);
    EXPECT_LE(short_png.offset, png.size() - 12);
    image_reader short_jpeg = image_reader_memory(jpeg.data(), jpeg.size() - 2);  // no EOI
    EXPECT_EQ(jpeg_load(&short_jpeg), nullptr);

    // A source that hands out a few bytes at a time still gives the picture.
    struct trickle {
        const picture_bytes *bytes;
        size_t at;
    } source{&jpeg, 0};
    image_reader slow;
    slow.fetch = [](void *s, unsigned char *out, uint32_t count) -> uint32_t {
        auto *t = static_cast<trickle *>(s);
        uint32_t n = count < 7 ? count : 7;
        if (t->at + n > t->bytes->size()) n = uint32_t(t->bytes->size() - t->at);
        std::copy_n(t->bytes->data() + t->at, n, out);
        t->at += n;
        return n;
    };
    slow.source = &source;
    slow.length = jpeg.size();
    bitmap = jpeg_load(&slow);
    EXPECT_NE(bitmap, nullptr);
    if (bitmap) destroy_bitmap(bitmap);
}

// A chunk's length can claim 2 GB in a file of a hundred bytes, and libpng
// would allocate and clear that much before finding the data missing.  Text
// is passed over, and no chunk gets a block of that size.
TEST_F(ImageDecodeTest, ChunksClaimingGigabytesTakeNoMemory) {
    png_spec spec;
    const picture_bytes png = make_png(spec, busy());
    // A real comment: the keyword "Comment", its NUL, then text up to 100 KiB of 'a'.
    picture_bytes comment = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    comment.resize(100 * 1024, 'a');
    // Just under 2^31, close to the largest length a PNG chunk may declare, while the data
    // actually stops after the three bytes of cut.
    constexpr uint32_t kTwoGigabytes = 0x7FFFFFF0;
    const picture_bytes cut = {'a', 0, 'b'};  // where the data stops
    const struct {
        const char *name;
        picture_bytes bytes;
        bool decodes;
    } cases[] = {
        {"tEXt claiming 2 GB", png_with_chunk(png, "tEXt", cut, kTwoGigabytes), false},
        {"zTXt claiming 2 GB", png_with_chunk(png, "zTXt", cut, kTwoGigabytes), false},
        {"iTXt claiming 2 GB", png_with_chunk(png, "iTXt", cut, kTwoGigabytes), false},
        {"sPLT claiming 2 GB", png_with_chunk(png, "sPLT", cut, kTwoGigabytes), false},
        {"a real tEXt of 100 KB", png_with_chunk(png, "tEXt", comment), true},
    };
    for (const auto &c : cases) {
        BITMAP *bitmap = nullptr;
        // Growth must stay under 64 MB whether or not the picture decodes. The claimed chunks
        // fail, but the real 100 KB comment still decodes.
        EXPECT_LT(peak_growth_mb([&] { bitmap = decode_png(c.bytes); }), 64) << c.name;
        EXPECT_EQ(bitmap != nullptr, c.decodes) << c.name;
        if (bitmap) destroy_bitmap(bitmap);
    }
}

// Every scan walks the whole picture again: a few kilobytes of tiny scans
// would cost seconds.  A picture in more scans than a real one uses is
// refused as damaged.
TEST_F(ImageDecodeTest, JpegInMoreScansThanARealPictureIsRefused) {
    const struct {
        int scans;
        bool decodes;
    } cases[] = {{2, true}, {10, true}, {100, true}, {101, false}, {499, false}};
    for (auto c : cases) {
        // A solid grey in many scans must still come out as the same grey.
        BITMAP *bitmap = decode_jpeg(make_jpeg_scans(32, 32, c.scans, solid(grey(90))));
        EXPECT_EQ(bitmap != nullptr, c.decodes) << c.scans << " scans";
        if (!bitmap) continue;
        expect_colour(bitmap, 5, 5, grey(90));
        destroy_bitmap(bitmap);
    }
}

TEST_F(ImageDecodeTest, DamagedPicturesGiveNone) {
    png_spec spec;
    const picture_bytes png = make_png(spec, busy());
    const picture_bytes jpeg = make_jpeg(32, 16, true, false, busy());
    picture_bytes png_bad_signature = png;
    png_bad_signature[0] = 0x88;
    picture_bytes jpeg_bad_signature = jpeg;
    // A JPEG starts with the bytes FF D8. Setting the second to D9 makes the file open with the
    // end marker instead.
    jpeg_bad_signature[1] = 0xD9;
    struct {
        const char *name;
        picture_bytes bytes;
    } pngs[] = {
        {"empty", {}},
        {"three bytes", truncated(png, 3)},
        {"half", truncated(png, png.size() / 2)},
        {"bad CRC", png_bad_crc(png)},
        {"wrong signature", png_bad_signature},
        {"wider than 16384", png_with_size(png, 16385, 8)},
        {"taller than 16384", png_with_size(png, 16, 16385)},
        {"over 16 M pixels", png_with_size(png, 4097, 4096)},
        {"IHDR at the PNG limit", png_with_size(png, 0x7FFFFFFF, 0x7FFFFFFF)},
    };
    for (auto &c : pngs) EXPECT_EQ(decode_png(c.bytes), nullptr) << c.name;
    struct {
        const char *name;
        picture_bytes bytes;
    } jpegs[] = {
        {"empty", {}},
        {"three bytes", truncated(jpeg, 3)},
        {"half", truncated(jpeg, jpeg.size() / 2)},
        {"no end marker", truncated(jpeg, jpeg.size() - 2)},
        {"wrong signature", jpeg_bad_signature},
        {"wider than 16384", jpeg_with_size(jpeg, 16385, 16)},
        {"over 16 M pixels", jpeg_with_size(jpeg, 4097, 4096)},
        {"largest SOF", jpeg_with_size(jpeg, 65535, 65535)},
        {"a PNG", png},
    };
    for (auto &c : jpegs) EXPECT_EQ(decode_jpeg(c.bytes), nullptr) << c.name;
}

}  // namespace
