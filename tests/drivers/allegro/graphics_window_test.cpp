// Graphics windows through the window tree: their bitmaps and sizes in
// pixels, fills and erases clipped in 64 bits, pictures drawn plain and
// stretched, and the copy onto the drawing surface.
#include <gtest/gtest.h>

#include <cstdint>

#include "drivers/allegro/allegro_surface.h"
#include "drivers/allegro/graphics_window.h"
#include "tests/drivers/allegro/image_test_surface.h"
#include "tests/drivers/allegro/picture_fakes.h"
#include "tests/support/fake_screen.h"

namespace {

using GraphicsWindowTest = PictureTest;

// glk_image_draw and glk_image_draw_scaled answer with all ones when they accept a picture,
// including in a window with no bitmap.
constexpr glui32 kDrawn = 0xFFFFFFFF;
// A new graphics window and each erase use white until the background colour is changed.
constexpr glui32 kWhite = 0xFFFFFF;

// The bitmap is null for a window whose box has no cells.
BITMAP *bitmap_of(winid_t win) { return win->data.graphics->bitmap; }

// pixel_of turns the colour into the bitmap's pixel format, so the count compares exact pixel
// values.
int count(winid_t win, glui32 colour) { return painted(bitmap_of(win), pixel_of(colour)).count; }

// A text buffer with a graphics window of `columns` cells on its right.
winid_t graphics_beside_text(glui32 columns) {
    // The fixed split is given in pixels: with cells 8 pixels wide, 10 columns ask for 80 pixels.
    winid_t text = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
    return glk_window_open(text, winmethod_Right | winmethod_Fixed, columns * 8, wintype_Graphics, 2);
}

// A window over the whole 80 × 24 screen of 8 × 16 cells measures 640 × 384, all white.
// windows_update copies it onto the drawing surface.
TEST_F(GraphicsWindowTest, NewWindowIsWhiteAndMeasuredInPixels) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_Graphics, 1);
    glui32 width = 0, height = 0;
    glk_window_get_size(win, &width, &height);
    EXPECT_EQ(width, 640u);  // 80 x 24 cells of 8 x 16
    EXPECT_EQ(height, 384u);
    EXPECT_EQ(count(win, kWhite), 640 * 384);
    windows_update();
    EXPECT_EQ(painted(allegro_surface.target, pixel_of(kWhite)).count, 640 * 384);
}

TEST_F(GraphicsWindowTest, FixedSplitIsGivenInPixels) {
    winid_t text = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
    winid_t win = glk_window_open(text, winmethod_Right | winmethod_Fixed, 100, wintype_Graphics, 2);
    EXPECT_EQ(win->box.right - win->box.left, 13);  // 100 pixels, rounded up to cells
    winid_t below = glk_window_open(text, winmethod_Below | winmethod_Fixed, 17, wintype_Graphics, 3);
    // 17 pixels below are rounded up to whole rows of 16, which makes 2 rows.
    EXPECT_EQ(below->box.bottom - below->box.top, 2);
    glui32 width = 0;
    glk_window_get_size(win, &width, nullptr);
    // The reported width is the whole cells, 13 × 8 = 104, not the 100 pixels asked.
    EXPECT_EQ(width, 104u);
}

// Rectangles are clipped after adding in 64 bits. For example, -5,-5 10x10 leaves 5 × 5 = 25
// pixels. INT32_MAX - 5 plus 0xFFFFFFFF starts past the window and gives none. INT32_MIN plus
// 0xFFFFFFFF ends at 2^31 - 1 and covers the row.
TEST_F(GraphicsWindowTest, FillsChangeExactlyTheClippedRectangle) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_Graphics, 1);
    struct {
        glsi32 left, top;
        glui32 width, height;
        int pixels;
    } cases[] = {
        {0, 0, 10, 5, 50},
        {0, 0, 0, 5, 0},
        {0, 0, 10, 0, 0},
        {-5, -5, 10, 10, 25},
        {630, 380, 100, 100, 10 * 4},
        {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 640 * 384},
        {INT32_MAX - 5, 0, 0xFFFFFFFF, 1, 0},
        {INT32_MIN, 0, 0xFFFFFFFF, 1, 640},  // ends at 2^31 - 1: the whole row
        {INT32_MIN, INT32_MIN, 100, 100, 0},
        {640, 0, 10, 10, 0},
    };
    for (auto &c : cases) {
        // Each case starts from an all-white window, so the count is only what the fill changed.
        glk_window_clear(win);
        glk_window_fill_rect(win, 0x123456, c.left, c.top, c.width, c.height);
        EXPECT_EQ(count(win, 0x123456), c.pixels) << c.left << "," << c.top << " " << c.width << "x" << c.height;
        // The whole window is refilled, and the same rectangle erased, so erase must change
        // exactly the pixels fill did.
        glk_window_fill_rect(win, 0x123456, 0, 0, 640, 384);
        glk_window_erase_rect(win, c.left, c.top, c.width, c.height);
        EXPECT_EQ(count(win, kWhite), c.pixels);
    }
}

// Setting the colour repaints nothing. The next erase of 4 × 4 uses it (16 pixels), and clear
// paints the whole window with it.
TEST_F(GraphicsWindowTest, BackgroundColourWaitsForTheNextClear) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_Graphics, 1);
    glk_window_set_background_color(win, 0x0000FF);
    EXPECT_EQ(count(win, kWhite), 640 * 384);
    glk_window_erase_rect(win, 0, 0, 4, 4);
    EXPECT_EQ(count(win, 0x0000FF), 16);
    glk_window_clear(win);
    EXPECT_EQ(count(win, 0x0000FF), 640 * 384);
}

// Widening the split from 80 to 160 pixels keeps the 80 red columns at the left and fills the new
// right part with white. Narrowing to 40 then keeps only the left 40 columns.
TEST_F(GraphicsWindowTest, RearrangingKeepsThePictureAtTheTopLeft) {
    winid_t win = graphics_beside_text(10);
    glk_window_fill_rect(win, 0xFF0000, 0, 0, 80, 384);
    winid_t pair = glk_window_get_parent(win);
    glk_window_set_arrangement(pair, winmethod_Right | winmethod_Fixed, 160, nullptr);
    ASSERT_EQ(bitmap_of(win)->w, 160);
    EXPECT_EQ(count(win, 0xFF0000), 80 * 384);
    EXPECT_EQ(painted(bitmap_of(win), pixel_of(0xFF0000)).right, 80);
    EXPECT_EQ(count(win, kWhite), 80 * 384);  // the new part in the background colour
    glk_window_set_arrangement(pair, winmethod_Right | winmethod_Fixed, 40, nullptr);
    EXPECT_EQ(count(win, 0xFF0000), 40 * 384);
}

// A box without cells keeps no bitmap; everything drawn there is lost
// quietly.
TEST_F(GraphicsWindowTest, EmptyBoxHasNoBitmapAndDrawsNothing) {
    winid_t win = graphics_beside_text(0);
    EXPECT_EQ(bitmap_of(win), nullptr);
    // The sizes start at 9 so that the check sees them overwritten with 0.
    glui32 width = 9, height = 9;
    glk_window_get_size(win, &width, &height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    glk_window_fill_rect(win, 0xFF0000, 0, 0, 10, 10);
    glk_window_erase_rect(win, 0, 0, 10, 10);
    glk_window_clear(win);
    // Drawing into a window without a bitmap still answers with success.
    EXPECT_EQ(glk_image_draw(win, kRedTall, 0, 0), kDrawn);
    EXPECT_EQ(glk_image_draw_scaled(win, kRedTall, 0, 0, 10, 10), kDrawn);
    windows_update();
    EXPECT_EQ(painted(allegro_surface.target, pixel_of(0xFF0000)).count, 0);
    // Nothing is drawn, and nothing is recorded as an error.
    EXPECT_TRUE(gErrors.empty());
}

// At 5,7 the blue picture covers 48 × 16 pixels from 5,7 to 53,23, right and bottom exclusive. At
// -40,-10, 8 × 6 of it stays visible, and at 630,380, 10 × 4. Coordinates near the 32-bit limits
// draw nothing and leave the result at its zero default.
TEST_F(GraphicsWindowTest, PicturesAreCopiedAtTheirPlaceAndClipped) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_Graphics, 1);
    struct {
        glsi32 x, y;
        paint_result want;
    } cases[] = {
        {5, 7, {48 * 16, 5, 7, 53, 23}},
        {-40, -10, {8 * 6, 0, 0, 8, 6}},
        {630, 380, {10 * 4, 630, 380, 640, 384}},
        {INT32_MAX, 0, {}},
        {INT32_MIN, INT32_MIN, {}},
        {INT32_MIN + 20, 5, {}},
    };
    for (auto &c : cases) {
        glk_window_clear(win);
        EXPECT_EQ(glk_image_draw(win, kBlueWide, c.x, c.y), kDrawn);
        const paint_result got = painted(bitmap_of(win), pixel_of(0x0000FF));
        EXPECT_EQ(got.count, c.want.count) << c.x << "," << c.y;
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.right, c.want.right);
        EXPECT_EQ(got.bottom, c.want.bottom);
    }
    fake_screen_push_key('x');  // for the Blorb layer's report
    // A picture that cannot be found answers 0.
    EXPECT_EQ(glk_image_draw(win, kMissing, 0, 0), 0u);
}

// The picture is stretched to the size asked and then clipped. 10 × 20 at 2,3 gives 200 pixels,
// and -5,-5 10x10 leaves 25. A zero side draws nothing but succeeds. A side of 32768 or more is
// refused with 0, and 32767 × 1 covers one row of 640.
TEST_F(GraphicsWindowTest, ScaledPicturesTakeTheSizeAsked) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_Graphics, 1);
    struct {
        glsi32 x, y;
        glui32 width, height;
        glui32 answer;
        int pixels;
    } cases[] = {
        {2, 3, 10, 20, kDrawn, 200},
        {-5, -5, 10, 10, kDrawn, 25},
        {0, 0, 0, 20, kDrawn, 0},
        {0, 0, 20, 0, kDrawn, 0},
        {0, 0, 32768, 10, 0, 0},
        {0, 0, 10, 0xFFFFFFFF, 0, 0},
        {0, 0, 32767, 1, kDrawn, 640},
        {INT32_MIN, 0, 32767, 10, kDrawn, 0},
        {INT32_MAX, INT32_MAX, 32767, 32767, kDrawn, 0},
    };
    for (auto &c : cases) {
        glk_window_clear(win);
        EXPECT_EQ(glk_image_draw_scaled(win, kRedTall, c.x, c.y, c.width, c.height), c.answer);
        EXPECT_EQ(count(win, 0xFF0000), c.pixels) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
}

TEST_F(GraphicsWindowTest, ChangesReachTheSurfaceAtTheNextUpdate) {
    winid_t win = graphics_beside_text(10);  // columns 70-80: pixels 560-640
    windows_update();
    clear_to_color(allegro_surface.target, 0);
    // The surface was blackened behind the window system's back, and an update with nothing
    // changed copies nothing, so no white reappears.
    windows_update();  // nothing changed since the last copy
    EXPECT_EQ(painted(allegro_surface.target, pixel_of(kWhite)).count, 0);
    glk_image_draw(win, kGreenJpeg, 4, 2);
    windows_update();
    // After the draw the whole window is copied again, not only the picture: white spans pixels
    // 560 to 640 and rows 0 to 384.
    const paint_result white = painted(allegro_surface.target, pixel_of(kWhite));
    EXPECT_EQ(white.left, 560);
    EXPECT_EQ(white.right, 640);
    EXPECT_EQ(white.bottom, 384);
    // The sample sits 8 pixels inside a picture drawn at 4,2 in a window whose left edge is pixel
    // 560.
    const pixel_rgb green = pixel_at(allegro_surface.target, 560 + 4 + 8, 2 + 8);
    EXPECT_LT(green.r, 24);
    EXPECT_GT(green.g, 230);
}

}  // namespace
