// The font datafile and the conversions made at start-up.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "drivers/allegro/font_convert.h"
#include "drivers/allegro/font_datafile.h"
#include "drivers/allegro/font_datafile_check.h"
#include "tests/drivers/allegro/allegro_fixture.h"
#include "tests/drivers/allegro/font_fixtures.h"

namespace {

namespace ff = font_fixture;

// The path comes from the build, and the tests load the project's real datafile from it.
const std::string kDatafile = VELL_FONT_DATAFILE;

const FONT_COLOR_DATA *range_of(const FONT *f) { return static_cast<const FONT_COLOR_DATA *>(f->data); }
// Looks only at the first range and indexes by c - begin, so c must lie in [begin, end).
BITMAP *glyph_of(const FONT *f, int c) { return range_of(f)->bitmaps[c - range_of(f)->begin]; }

// Ink columns of a glyph's top row, as "#" and ".".
std::string top_row(const FONT *f, int c) {
    BITMAP *glyph = glyph_of(f, c);
    std::string row;
    // Any non-zero pixel counts as ink, whatever its colour.
    for (int x = 0; x < glyph->w; x++) row += getpixel(glyph, x, 0) ? '#' : '.';
    return row;
}

// "M" 6 wide, "i" 2, "W" 9, the blank 3, everything else 6; 8 high.
FONT *uneven_font() {
    // Every range starts at the blank, and the widths differ, so these glyphs are not monospaced
    // until converted.
    return test_font_make(' ', 128, 8, [](int c) { return c == 'i' ? 2 : c == 'W' ? 9 : c == ' ' ? 3 : 6; });
}

// Sets or unsets one environment variable for a scope. On destruction it restores the earlier
// value, or removes the variable if it was not set. name_ keeps the pointer it was given, so the
// name must outlive the object; every use here passes a string literal.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const char *value) : name_(name) {
        const char *old = std::getenv(name);
        had_ = old != nullptr;
        // The old value is copied at once, because setenv and unsetenv can change the storage
        // getenv's pointer refers to.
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
    // For each of the three fonts, the width of "m" and the line height in pixels.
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
    // A negative option is refused, not wrapped into range.
    EXPECT_EQ(font_datafile_choose(datafile, -1), nullptr);
    unload_datafile(datafile);
}

TEST(AllegroFonts, GlkdirIsJoinedToTheNameAsItIs) {
    // The directory keeps its trailing slash: rfind('/') + 1 takes everything up to and including
    // the last separator.
    std::string directory = kDatafile.substr(0, kDatafile.rfind('/') + 1);
    // Moving to the root means the name cannot be found relative to the working directory. Only
    // GLKDIR can lead the loader to it.
    ASSERT_EQ(chdir("/"), 0);
    {
        ScopedEnvironment name("GLKFONT", nullptr);
        ScopedEnvironment dir("GLKDIR", directory.c_str());
        DATAFILE *datafile = font_datafile_load();
        EXPECT_NE(datafile, nullptr);
        if (datafile) unload_datafile(datafile);
    }
    {
        // Without the slash, the joined path runs the directory name into the file name, and
        // loading is expected to fail.
        std::string without_slash = directory.substr(0, directory.size() - 1);
        ScopedEnvironment dir("GLKDIR", without_slash.c_str());
        EXPECT_EQ(font_datafile_load(), nullptr);
    }
    {
        // A 5000-character directory must make loading fail, not be shortened or passed over.
        std::string long_directory(5000, 'd');
        ScopedEnvironment dir("GLKDIR", long_directory.c_str());
        EXPECT_EQ(font_datafile_load(), nullptr);
    }
}

TEST(AllegroFonts, ChoosingRefusesAnythingButAFontNamedByTheCount) {
    FONT *good = uneven_font();
    FONT *from_a = test_font_make('A', 128, 8, [](int) { return 6; });
    FONT *short_range = test_font_make(' ', 'L', 8, [](int) { return 6; });
    // The library's default font is expected to be monochrome; the "a mono font" case depends on
    // this to test refusal of a non-colour font.
    ASSERT_TRUE(is_mono_font(font));
    char one[] = "1\n", two[] = "2\n", zero[] = "0\n", minus[] = "-1\n", words[] = "fonts\n";
    char huge[] = "99999999999999999999999\n", no_end[] = "1";
    struct Case {
        const char *what;
        DATAFILE objects[3];
        int32_t number;
        bool found;
    };
    // The size comes from strlen, so the terminating NUL lies outside each count object, and
    // no_end's text "1" has no newline inside its size.
    auto data = [](char *text) { return DATAFILE{text, DAT_DATA, long(strlen(text)), nullptr}; };
    auto object = [](FONT *f) { return DATAFILE{f, DAT_FONT, 0, nullptr}; };
    // DAT_END closes each object array.
    const DATAFILE end = {nullptr, DAT_END, 0, nullptr};
    // In each case the first object holds the count text and the rest are candidates. number is
    // the option passed to font_datafile_choose, and found says whether a font should come back.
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
    // A null datafile is refused as well.
    EXPECT_EQ(font_datafile_choose(nullptr, 1), nullptr);
    destroy_font(good);
    destroy_font(from_a);
    destroy_font(short_range);
}

TEST(AllegroFonts, MonospacedMeansEveryGlyphTheBlankIncluded) {
    FONT *fixed = test_font_make(' ', 128, 8, [](int) { return 6; });
    FONT *blank_differs = test_font_make(' ', 128, 8, [](int c) { return c == ' ' ? 3 : 6; });
    // Only character 127, the last of the range, differs, so the check must reach the end of the
    // range.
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
    // Four characters each advancing by the 6 of "M" give 24.
    EXPECT_EQ(text_length(fixed, "iM i"), 24);   // every character advances by M
    EXPECT_EQ(text_height(fixed), 8);
    // The 2-wide "i" sits in a 6-wide cell with 2 blank columns on each side.
    EXPECT_EQ(top_row(fixed, 'i'), "..##..");   // narrower: centred
    EXPECT_EQ(top_row(fixed, 'W'), "######");   // wider: squeezed into the cell
    EXPECT_EQ(top_row(fixed, ' '), "......");
    // Conversion builds new glyphs, so the uneven font can still be destroyed on its own
    // afterwards.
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

    // At a factor of 2, "m" goes from 6 to 12 pixels wide and the height from 8 to 16. The doubled
    // "i" of 4 columns is centred in the 12-wide cell.
    FONT *scaled = font_prepare(uneven, 40, 480, 480);
    ASSERT_NE(scaled, uneven);
    EXPECT_EQ(text_length(scaled, "m"), 12);
    EXPECT_EQ(text_height(scaled), 16);
    EXPECT_TRUE(font_is_monospaced(scaled));
    EXPECT_EQ(top_row(scaled, 'i'), "....####....");
    destroy_font(scaled);

    // Half size takes the height of 8 down to 4.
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
    // When scaling cannot be done, font_prepare returns the very font it was given, not a copy, so
    // callers can compare pointers.
    for (const Case &c : cases) EXPECT_EQ(font_prepare(fixed, c.cpl, c.width, c.height), fixed) << c.what;
    // A factor of 0.1 turns 6-pixel glyphs into less than a pixel, and 1e30 overflows any size;
    // both give null.
    EXPECT_EQ(font_scale(fixed, 0.1f, 480, 480), nullptr);
    EXPECT_EQ(font_scale(fixed, 1e30f, 480, 480), nullptr);
    destroy_font(fixed);
}

TEST(AllegroFonts, PackedDatafilesReadAsTheLibraryUnpacksThem) {
    const ff::bytes stored = ff::read_file(kDatafile);
    // A guard that the real, large datafile was read, not an empty or missing one.
    ASSERT_GT(stored.size(), 100000u);
    ff::bytes small = ff::small_font_file();
    std::vector<ff::object> small_objects = ff::objects_of(small);
    // Marks every object to be packed on its own, for the per-object packed case.
    for (ff::object &o : small_objects) o.packed = true;
    const struct {
        const char *what;
        ff::bytes file;
        std::string count_text;
    } cases[] = {
        {"the project's, stored", stored, "3\n1  fixed 8x13\n2  fixed 9x15\n3  fixed 10x20\n"},
        {"packed whole by the library", ff::library_packed(stored, true), "3\n1  fixed 8x13\n2  fixed 9x15\n3  fixed 10x20\n"},
        {"each object packed by the library", ff::library_packed(stored, false), "3\n1  fixed 8x13\n2  fixed 9x15\n3  fixed 10x20\n"},
        {"a small one, stored", small, "1\n"},
        {"a small one, packed whole", ff::packed_whole(small), "1\n"},
        {"a small one, each object packed", ff::datafile(small_objects), "1\n"},
        {"with properties", ff::datafile({{ff::tag("DATA"), ff::text("1\n"), false, {{ff::tag("NAME"), "COUNT"}}},
                                          {ff::tag("FONT"), ff::font({{0, ' ', '~', 6, 8}}), false,
                                           {{ff::tag("NAME"), "F\xC3\xA9" "E"}, {ff::tag("DATE"), ""}}}}),
         "1\n"},
    };
    for (const auto &c : cases) {
        std::string text;
        EXPECT_TRUE(font_datafile_check(c.file, &text)) << c.what;
        EXPECT_EQ(text, c.count_text) << c.what;
        DATAFILE *datafile = font_datafile_from_bytes(c.file);
        ASSERT_NE(datafile, nullptr) << c.what;
        FONT *first = font_datafile_choose(datafile, 1);
        ASSERT_NE(first, nullptr) << c.what;
        // The small font's glyphs are 6 wide, and the project's first font gives 8 for "m".
        EXPECT_EQ(text_length(first, "m"), c.count_text == "1\n" ? 6 : 8) << c.what;
        unload_datafile(datafile);
    }
}

TEST(AllegroFonts, HostileDatafilesAreRefusedBeforeTheLibraryReadsThem) {
    using ff::tag;
    const ff::bytes shipped = ff::read_file(kDatafile);
    const ff::object count = {tag("DATA"), ff::text("1\n")};
    auto with_font = [&](const std::vector<ff::range> &ranges) {
        return ff::datafile({count, {tag("FONT"), ff::font(ranges)}});
    };
    // A data object whose size says 0x7FFFFFFF bytes, of which 4 follow.
    ff::bytes huge_data = ff::datafile({count});
    huge_data.resize(huge_data.size() - 3 - 8);
    ff::put32(huge_data, 4);
    ff::put32(huge_data, 0x7FFFFFFF);
    ff::put32(huge_data, 0x31323334);
    // A font whose last glyph is cut short.
    ff::bytes short_glyph = with_font({{8, ' ', '~', 6, 8}});
    // Removing the final byte leaves the last glyph's pixels one byte short.
    short_glyph.pop_back();
    // An old-format font (a height of 8: 224 glyphs of 8 bytes).
    ff::bytes old_font;
    ff::put16(old_font, 8);
    // resize fills the added bytes with 0x55, so the font is a height word followed by 224 glyphs
    // of 8 bytes each.
    old_font.resize(2 + 224 * 8, 0x55);
    // Packed whole, its first token a reference to ring bytes never written.
    ff::bytes unwritten = ff::text("slh!");
    unwritten.insert(unwritten.end(), {0x00, 0xFA, 0xF0});
    ff::bytes plain = ff::small_font_file();
    // Dropping the first four bytes removes the packfile header and leaves the rest of a valid
    // file.
    plain.erase(plain.begin(), plain.begin() + 4);
    std::vector<ff::object> many_properties = {count};
    // 65 properties on one object, one more than the checker accepts.
    for (int i = 0; i < 65; i++) many_properties[0].properties.push_back({tag("NAME"), "x"});
    ff::bytes negative_property = ff::datafile({{tag("DATA"), ff::text("1\n"), false, {{tag("NAME"), ""}}}});
    for (int i = 20; i < 24; i++) negative_property[size_t(i)] = 0xFF;   // after "slh.ALL.", count, "prop", type
    // The object is packed on its own, then the whole file is packed around it.
    ff::bytes packed_twice = ff::packed_whole(ff::datafile({{tag("DATA"), ff::text("1\n"), true}}));

    const struct {
        const char *what;
        ff::bytes file;
    } cases[] = {
        {"the project's, cut short", ff::bytes(shipped.begin(), shipped.begin() + 1000)},
        {"the project's, its last byte missing", ff::bytes(shipped.begin(), shipped.end() - 1)},
        {"an object count of -1", ff::datafile(-1, {count})},
        {"an object count of 0", ff::datafile(0, {})},
        {"more objects counted than there are", ff::datafile(3, {count, {tag("FONT"), ff::font({{8, ' ', '~', 6, 8}})}})},
        {"a reversed glyph range", with_font({{8, '~', ' ', 6, 8}})},
        {"a glyph of 65535 x 65535", with_font({{8, ' ', ' ', 65535, 65535, 0}})},
        {"a glyph wider than 1024", with_font({{8, ' ', '~', 1025, 1}})},
        {"a range of 32 to 0x7FFFFFF0", with_font({{8, ' ', 0x7FFFFFF0, 1, 1, 100}})},
        {"a range beyond Unicode", with_font({{8, 0x110000, 0x110000, 1, 1}})},
        {"a negative first character", with_font({{8, -5, 40, 1, 1}})},
        {"300000 empty glyphs: over the memory budget", with_font({{8, 0, 299999, 0, 0}})},
        {"a glyph cut short", short_glyph},
        {"colour and monochrome ranges in one font", with_font({{8, ' ', '@', 6, 8}, {1, 'A', '~', 6, 8}})},
        {"a 16-bit colour range", with_font({{16, ' ', '~', 6, 8}})},
        {"a font of no ranges", with_font({})},
        {"an old-format font", ff::datafile({count, {tag("FONT"), old_font}})},
        {"a data object of 0x7FFFFFFF bytes", huge_data},
        {"an object of another kind", ff::datafile({count, {tag("BMP "), ff::bytes(12, 1)}})},
        {"a datafile inside", ff::datafile({count, {tag("FILE"), ff::bytes(8, 0)}})},
        {"no count text first", ff::datafile({{tag("FONT"), ff::font({{8, ' ', '~', 6, 8}})}})},
        {"an empty count text", ff::datafile({{tag("DATA"), {}}})},
        {"65 properties on an object", ff::datafile(many_properties)},
        {"a property of -1 bytes", negative_property},
        {"a reference to unwritten ring bytes", unwritten},
        {"packed whole and again on its own", packed_twice},
        {"no packfile header", plain},
        {"empty", {}},
    };
    // Each damaged file must be refused both by the checker and by the loader, which returns null
    // instead of a partial datafile.
    for (const auto &c : cases) {
        std::string text;
        EXPECT_FALSE(font_datafile_check(c.file, &text)) << c.what;
        EXPECT_EQ(font_datafile_from_bytes(c.file), nullptr) << c.what;
    }
}

TEST(AllegroFonts, TheFirstDatafileThatExistsIsTheOne) {
    namespace fs = std::filesystem;
    // A directory named after the process id, so runs at the same time do not share it.
    fs::path here = fs::temp_directory_path() / ("vell-font-search-" + std::to_string(getpid()));
    fs::create_directories(here);
    // The search list is saved and restored at the end, so other tests see the usual directories.
    std::vector<std::string> kept = font_datafile_directories;
    // Only the directory of the project's datafile is searched after the working directory.
    font_datafile_directories = {kDatafile.substr(0, kDatafile.rfind('/'))};
    ScopedEnvironment name("GLKFONT", nullptr);
    ScopedEnvironment dir("GLKDIR", nullptr);
    // Working inside the temporary directory makes its font.dat the first candidate.
    ASSERT_EQ(chdir(here.c_str()), 0);
    // A directory of the name is no font file: the search goes on.
    fs::create_directory(here / "font.dat");
    DATAFILE *shipped = font_datafile_load();
    EXPECT_NE(shipped, nullptr);
    if (shipped) unload_datafile(shipped);
    // A story's folder with a damaged font.dat: refused, not passed over.
    fs::remove(here / "font.dat");
    {
        std::ofstream damaged(here / "font.dat", std::ios::binary);
        // A datafile whose object count is -1, which the checker refuses.
        ff::bytes file = ff::datafile(-1, {});
        damaged.write(reinterpret_cast<const char *>(file.data()), long(file.size()));
    }
    EXPECT_EQ(font_datafile_load(), nullptr);
    std::string text;
    // The count text cannot be read either, because the same damaged file is found first.
    EXPECT_FALSE(font_datafile_count_text(&text));
    // The test leaves the directory before removing it, so the working directory is not deleted
    // out from under the process.
    ASSERT_EQ(chdir("/"), 0);
    fs::remove_all(here);
    font_datafile_directories = kept;
}

TEST(AllegroFonts, ConversionsStayWithinTheirBudget) {
    // An "M" of 1024 x 1024 (the largest side a font file may give) and 95
    // other glyphs: fixed-width cells of its size would take 95 MiB.
    FONT *tall = test_font_make(' ', 127, 1024, [](int c) { return c == 'M' ? 1024 : 1; });
    // The monospaced copy would exceed the budget, so null is returned.
    EXPECT_EQ(font_make_monospaced(tall), nullptr);
    // An option of 0 leaves the font proportional, and the font given is returned unchanged.
    EXPECT_EQ(font_prepare(tall, 0, 1280, 1024), tall);   // left proportional
    destroy_font(tall);
}
