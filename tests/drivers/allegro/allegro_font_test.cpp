// The font datafile and the conversions made at start-up.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "drivers/allegro/font_convert.h"
#include "drivers/allegro/font_datafile.h"
#include "tests/drivers/allegro/allegro_fixture.h"

namespace {

const std::string kDatafile = VELL_FONT_DATAFILE;

const FONT_COLOR_DATA *range_of(const FONT *f) { return static_cast<const FONT_COLOR_DATA *>(f->data); }
BITMAP *glyph_of(const FONT *f, int c) { return range_of(f)->bitmaps[c - range_of(f)->begin]; }

// Ink columns of a glyph's top row, as "#" and ".".
std::string top_row(const FONT *f, int c) {
    BITMAP *glyph = glyph_of(f, c);
    std::string row;
    for (int x = 0; x < glyph->w; x++) row += getpixel(glyph, x, 0) ? '#' : '.';
    return row;
}

// "M" 6 wide, "i" 2, "W" 9, the blank 3, everything else 6; 8 high.
FONT *uneven_font() {
    return test_font_make(' ', 128, 8, [](int c) { return c == 'i' ? 2 : c == 'W' ? 9 : c == ' ' ? 3 : 6; });
}

class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const char *value) : name_(name) {
        const char *old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(AllegroFonts, TheProjectDatafileHoldsThreeFixedFonts) {
    ScopedEnvironment name("GLKFONT", kDatafile.c_str());
    DATAFILE *datafile = font_datafile_load();
    ASSERT_TRUE(font_datafile_valid(datafile));
    EXPECT_EQ(font_datafile_count(datafile), 3);
    const int sizes[3][2] = {{8, 13}, {9, 15}, {10, 20}};
    for (int n = 1; n <= 3; n++) {
        FONT *f = font_datafile_choose(datafile, n);
        ASSERT_NE(f, nullptr) << n;
        EXPECT_TRUE(font_is_monospaced(f)) << n;
        EXPECT_EQ(text_length(f, "m"), sizes[n - 1][0]) << n;
        EXPECT_EQ(text_height(f), sizes[n - 1][1]) << n;
        EXPECT_EQ(range_of(f)->end, 256) << n;   // Latin-1 throughout
    }
    // The option is taken modulo N + 1: 4 names the count text, 5 font 1.
    EXPECT_EQ(font_datafile_choose(datafile, 4), nullptr);
    EXPECT_EQ(font_datafile_choose(datafile, 5), font_datafile_choose(datafile, 1));
    EXPECT_EQ(font_datafile_choose(datafile, -1), nullptr);
    unload_datafile(datafile);
}

TEST(AllegroFonts, GlkdirIsJoinedToTheNameAsItIs) {
    std::string directory = kDatafile.substr(0, kDatafile.rfind('/') + 1);
    ASSERT_EQ(chdir("/"), 0);
    {
        ScopedEnvironment name("GLKFONT", nullptr);
        ScopedEnvironment dir("GLKDIR", directory.c_str());
        DATAFILE *datafile = font_datafile_load();
        EXPECT_NE(datafile, nullptr);
        if (datafile) unload_datafile(datafile);
    }
    {
        std::string without_slash = directory.substr(0, directory.size() - 1);
        ScopedEnvironment dir("GLKDIR", without_slash.c_str());
        EXPECT_EQ(font_datafile_load(), nullptr);
    }
    {
        std::string long_directory(5000, 'd');
        ScopedEnvironment dir("GLKDIR", long_directory.c_str());
        EXPECT_EQ(font_datafile_load(), nullptr);
    }
}

TEST(AllegroFonts, ChoosingRefusesAnythingButAFontNamedByTheCount) {
    FONT *good = uneven_font();
    FONT *from_a = test_font_make('A', 128, 8, [](int) { return 6; });
    FONT *short_range = test_font_make(' ', 'L', 8, [](int) { return 6; });
    ASSERT_TRUE(is_mono_font(font));
    char one[] = "1\n", two[] = "2\n", zero[] = "0\n", minus[] = "-1\n", words[] = "fonts\n";
    char huge[] = "99999999999999999999999\n", no_end[] = "1";
    struct Case {
        const char *what;
        DATAFILE objects[3];
        int32_t number;
        bool found;
    };
    auto data = [](char *text) { return DATAFILE{text, DAT_DATA, long(strlen(text)), nullptr}; };
    auto object = [](FONT *f) { return DATAFILE{f, DAT_FONT, 0, nullptr}; };
    const DATAFILE end = {nullptr, DAT_END, 0, nullptr};
    Case cases[] = {
        {"a font", {data(one), object(good), end}, 1, true},
        {"a huge count", {data(huge), object(good), end}, 1, true},
        {"the count's last byte is not read", {data(no_end), object(good), end}, 1, false},
        {"count text of size 0", {{one, DAT_DATA, 0, nullptr}, object(good), end}, 1, false},
        {"count text that is not data", {object(good), object(good), end}, 1, false},
        {"count of 0", {data(zero), object(good), end}, 1, false},
        {"negative count", {data(minus), object(good), end}, 1, false},
        {"count without a number", {data(words), object(good), end}, 1, false},
        {"negative option", {data(two), object(good), end}, -1, false},
        {"past the objects", {data(two), object(good), end}, 2, false},
        {"a mono font", {data(one), object(font), end}, 1, false},
        {"not a font", {data(one), data(one), end}, 1, false},
        {"range not at the blank", {data(one), object(from_a), end}, 1, false},
        {"range short of M", {data(one), object(short_range), end}, 1, false},
    };
    for (const Case &c : cases) {
        FONT *chosen = font_datafile_choose(c.objects, c.number);
        EXPECT_EQ(chosen != nullptr, c.found) << c.what;
    }
    EXPECT_EQ(font_datafile_choose(nullptr, 1), nullptr);
    destroy_font(good);
    destroy_font(from_a);
    destroy_font(short_range);
}

TEST(AllegroFonts, MonospacedMeansEveryGlyphTheBlankIncluded) {
    FONT *fixed = test_font_make(' ', 128, 8, [](int) { return 6; });
    FONT *blank_differs = test_font_make(' ', 128, 8, [](int c) { return c == ' ' ? 3 : 6; });
    FONT *last_differs = test_font_make(' ', 128, 8, [](int c) { return c == 127 ? 5 : 6; });
    EXPECT_TRUE(font_is_monospaced(fixed));
    EXPECT_FALSE(font_is_monospaced(blank_differs));
    EXPECT_FALSE(font_is_monospaced(last_differs));
    destroy_font(fixed);
    destroy_font(blank_differs);
    destroy_font(last_differs);
}

TEST(AllegroFonts, MakingMonospacedFitsEveryGlyphIntoTheCellOfM) {
    FONT *uneven = uneven_font();
    FONT *fixed = font_make_monospaced(uneven);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(range_of(fixed)->begin, ' ');
    EXPECT_EQ(range_of(fixed)->end, 128);
    EXPECT_TRUE(font_is_monospaced(fixed));
    EXPECT_EQ(text_length(fixed, "iM i"), 24);   // every character advances by M
    EXPECT_EQ(text_height(fixed), 8);
    EXPECT_EQ(top_row(fixed, 'i'), "..##..");   // narrower: centred
    EXPECT_EQ(top_row(fixed, 'W'), "######");   // wider: squeezed into the cell
    EXPECT_EQ(top_row(fixed, ' '), "......");
    EXPECT_EQ(glyph_of(uneven, 'i')->w, 2);      // the original is left alone
    EXPECT_EQ(bitmap_color_depth(glyph_of(fixed, 'M')), 8);
    destroy_font(fixed);
    destroy_font(uneven);
}

TEST(AllegroFonts, ScalingToCharactersPerLine) {
    FONT *uneven = uneven_font();
    // (480 div 6) / 40; integers divide first: (100 div 6) / 5 is 3.2.
    EXPECT_FLOAT_EQ(font_scale_factor(uneven, 40, 480), 2.0f);
    EXPECT_FLOAT_EQ(font_scale_factor(uneven, 5, 100), 3.2f);

    FONT *scaled = font_prepare(uneven, 40, 480, 480);
    ASSERT_NE(scaled, uneven);
    EXPECT_EQ(text_length(scaled, "m"), 12);
    EXPECT_EQ(text_height(scaled), 16);
    EXPECT_TRUE(font_is_monospaced(scaled));
    EXPECT_EQ(top_row(scaled, 'i'), "....####....");
    destroy_font(scaled);

    FONT *half = font_scale(uneven, 0.5f, 480, 480);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(text_length(half, "W"), 3);
    EXPECT_EQ(text_height(half), 4);
    destroy_font(half);
    destroy_font(uneven);
}

TEST(AllegroFonts, ScalingThatCannotBeDoneKeepsTheFont) {
    FONT *fixed = test_font_make(' ', 128, 8, [](int) { return 6; });
    struct Case {
        const char *what;
        int32_t cpl, width, height;
    };
    const Case cases[] = {
        {"no -cpl", 0, 480, 480},
        {"negative -cpl", -3, 480, 480},
        {"glyphs under a pixel wide", 1000, 480, 480},
        {"glyphs taller than the surface", 1, 480, 200},
    };
    for (const Case &c : cases) EXPECT_EQ(font_prepare(fixed, c.cpl, c.width, c.height), fixed) << c.what;
    EXPECT_EQ(font_scale(fixed, 0.1f, 480, 480), nullptr);
    EXPECT_EQ(font_scale(fixed, 1e30f, 480, 480), nullptr);
    destroy_font(fixed);
}
