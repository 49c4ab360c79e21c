/*
 * Fixture for the picture tests: SetUp resets the surface, settings, character tables, fake screen
 * and window system, makes sure the story's Blorb file is the resource map, and empties the
 * picture cache; TearDown closes the window tree and checks the fake screen. The Blorb bytes are
 * built on the first SetUp and kept for the whole process, so story_reads counts reads made by
 * every test so far.
 */
#include "tests/drivers/allegro/picture_fakes.h"

#include <algorithm>

#include "drivers/allegro/allegro_surface.h"
#include "drivers/allegro/graphics_window.h"
#include "drivers/allegro/picture_cache.h"
#include "glk/blorb/blorb.h"
#include "glk/core/chars.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/core/stream_record.h"
#include "glk/windows/services.h"
#include "glk/windows/windows.h"
#include "tests/drivers/allegro/image_test_surface.h"
#include "tests/drivers/allegro/picture_fixtures.h"
#include "tests/support/blorb_builder.h"
#include "tests/support/fake_screen.h"
#include "tests/support/fakes/message_line_watch.h"

std::vector<std::string> &gErrors = message_line_watch().errors;
std::vector<std::string> &gMessages = message_line_watch().messages;

namespace {

// The memory stream reads these bytes in place, so the vector must not change once the stream is
// open.
std::vector<uint8_t> sStory;
strid_t sStoryStream = nullptr;

picture_bytes solid_png(uint32_t width, uint32_t height, rgba colour) {
    png_spec spec;
    spec.width = width, spec.height = height;
    return make_png(spec, solid(colour));
}

// The story's Blorb file, opened once as the library's resource map.
void open_story() {
    // Later tests reuse the same stream and resource map.
    if (sStoryStream) return;
    BlorbBuilder b;
    b.resource("Pict", kRedTall, b.add("PNG ", solid_png(24, 40, {255, 0, 0, 255})));
    b.resource("Pict", kGreenJpeg, b.add("JPEG", make_jpeg(16, 16, true, false, solid({0, 255, 0, 255}))));
    b.resource("Pict", kBlueWide, b.add("PNG ", solid_png(48, 16, {0, 0, 255, 255})));
    b.resource("Pict", kYellowTall, b.add("PNG ", solid_png(8, 48, {255, 255, 0, 255})));
    b.resource("Pict", kShortChunk, b.add("PNG ", {0x89, 'P'}));
    b.resource("Pict", kBroken, b.add("PNG ", truncated(solid_png(8, 8, {1, 2, 3, 255}), 40)));
    b.resource("Pict", kNarrow, b.add("PNG ", solid_png(125, 20, {0, 255, 255, 255})));
    for (glui32 n = 0; n <= 10; n++)
        b.resource("Pict", kFirstSmall + n, b.add("PNG ", solid_png(n + 1, n + 1, {9, 9, 9, 255})));
    const picture_bytes png = solid_png(16, 16, {5, 5, 5, 255});
    const picture_bytes jpeg = make_jpeg(16, 16, true, false, solid({5, 5, 5, 255}));
    picture_bytes png_then_filler = png, jpeg_then_filler = jpeg;
    png_then_filler.resize(png.size() + kFiller, 0);
    jpeg_then_filler.resize(jpeg.size() + kFiller, 0);
    b.resource("Pict", kPngThenFiller, b.add("PNG ", png_then_filler));
    b.resource("Pict", kJpegThenFiller, b.add("JPEG", jpeg_then_filler));
    b.resource("Pict", kJpegFillerBeforeEnd, b.add("JPEG", jpeg_with_filler(jpeg, kFiller)));
    b.resource("Pict", kPngCompressedTail, b.add("PNG ", png_with_compressed_tail(png, kFiller, 0)));
    // The last chunk: a PNG whose end chunk lies just past the container,
    // where only a decoder reading beyond its resource would find it.
    picture_bytes runs_on;
    // Widens the picture until its size is even, so the kept part (size minus 12) is even too and
    // IFF padding puts no byte between it and the end chunk appended below.
    for (uint32_t width = 8; runs_on.empty() || runs_on.size() % 2; width++)
        runs_on = solid_png(width, 8, {7, 7, 7, 255});
    // A PNG ends in its 12-byte IEND chunk: length, type and CRC.
    const size_t end_chunk = runs_on.size() - 12;
    b.resource("Pict", kRunsOn, b.add("PNG ", truncated(runs_on, end_chunk)));
    sStory = b.build();
    // Added after build, so these bytes lie outside the container.
    sStory.insert(sStory.end(), runs_on.begin() + long(end_chunk), runs_on.end());
    sStoryStream = glk_stream_open_memory(reinterpret_cast<char *>(sStory.data()),
                                          glui32(sStory.size()), filemode_Read, 0);
    ASSERT_EQ(set_resource_map(sStoryStream), blorb_err_None);
}

// Destroys every cached bitmap so no decoded picture carries over from an earlier test.
void empty_cache() {
    for (int32_t i = 0; i < image_cache_count; i++)
        if (image_cache[i].bitmap) destroy_bitmap(image_cache[i].bitmap);
    image_cache_count = 0;
}

}  // namespace

int pixel_of(glui32 rgb) { return makecol16((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void PictureTest::SetUp() {
    // 640 x 400 pixels in 8 x 16 cells is the 80 x 25 grid of the fake screen.
    image_test_surface_reset(640, 400, 8, 16, 0);
    library_settings = library_settings_record{};
    char_tables_build(0, nullptr);
    fake_screen_reset(80, 25);
    message_line_watch_install();
    windows_install_graphics(&allegro_graphics_operations);
    windows_init();
    open_story();
    empty_cache();
    message_set(nullptr);
    // Cleared last, so messages from setting up are not counted by a test.
    message_line_watch_clear();
}

void PictureTest::TearDown() {
    if (root_window) glk_window_close(root_window, nullptr);
    // gtest builds the streamed message only when the check fails, so front() is reached only with
    // a violation present.
    EXPECT_TRUE(fake_screen().violations.empty()) << fake_screen().violations.front();
}

glui32 PictureTest::story_reads() { return sStoryStream->readcount; }

paint_result painted(BITMAP *bitmap, int pixel) {
    paint_result r;
    // Edges start inverted so the first match sets them; one match at (3, 5) gives left 3, top 5,
    // right 4, bottom 6. With no match all four end at 0.
    r.left = bitmap->w, r.top = bitmap->h;
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++) {
            if (getpixel(bitmap, x, y) != pixel) continue;
            r.count++;
            r.left = std::min(r.left, x), r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
        }
    if (r.count == 0) r.left = r.top = 0;
    return r;
}
