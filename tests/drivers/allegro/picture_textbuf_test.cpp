// Pictures in text buffers: which alignments a buffer takes where, the
// record and placeholder they leave in the text, and where a queued picture
// lands on the surface, clipped to its window.
#include <gtest/gtest.h>

#include <string>

#include "drivers/allegro/allegro_colors.h"
#include "drivers/allegro/allegro_surface.h"
#include "drivers/allegro/picture_textbuf.h"
#include "glk/core/styles_rebuild.h"
#include "glk/windows/textbuf.h"
#include "tests/drivers/allegro/picture_fakes.h"

namespace {

using PictureTextbufTest = PictureTest;

constexpr glui32 kDrawn = 0xFFFFFFFF;

std::string text_of(winid_t win) {
    const textbuf_record *tb = win->data.textbuf;
    return std::string(reinterpret_cast<const char *>(tb->text), size_t(tb->length));
}

TEST_F(PictureTextbufTest, MarginPicturesOnlyAtTheStartOfALine) {
    struct {
        const char *before;
        glsi32 alignment;
        glui32 answer;
        int32_t stored;  // alignment of the new record
        const char *after;
    } cases[] = {
        {"", imagealign_MarginLeft, kDrawn, imagealign_MarginLeft, "\x01"},
        {"ab\n", imagealign_MarginLeft, kDrawn, imagealign_MarginLeft, "ab\n\x01"},
        {"ab", imagealign_MarginLeft, 0, 0, "ab"},
        {"ab", imagealign_MarginRight, 0, 0, "ab"},
        {"ab\n", imagealign_MarginRight, kDrawn, imagealign_MarginRight, "ab\n\x01\n"},
        {"ab", imagealign_InlineUp, kDrawn, imagealign_InlineUp, "ab\x01"},
        {"ab", imagealign_InlineCenter, kDrawn, imagealign_InlineCenter, "ab\x01"},
        // Unknown alignments act as InlineUp, mid-line too.
        {"ab", 0, kDrawn, imagealign_InlineUp, "ab\x01"},
        {"ab", 6, kDrawn, imagealign_InlineUp, "ab\x01"},
        {"ab", -4, kDrawn, imagealign_InlineUp, "ab\x01"},
    };
    for (auto &c : cases) {
        SetUp();
        winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
        glk_put_string_stream(glk_window_get_stream(win), const_cast<char *>(c.before));
        EXPECT_EQ(glk_image_draw(win, kRedTall, c.alignment, 0), c.answer) << c.before << c.alignment;
        EXPECT_EQ(text_of(win), c.after);
        const textbuf_image *image = win->data.textbuf->pictures;
        if (c.answer) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->alignment, c.stored);
            EXPECT_EQ(image->position, int32_t(std::string(c.before).size()));
            EXPECT_EQ(image->picture, int32_t(kRedTall));
            EXPECT_EQ(image->width, 3);   // 24 pixels in 8-pixel cells
            EXPECT_EQ(image->height, 3);  // 40 pixels in 16-pixel rows, rounded up
        } else {
            EXPECT_EQ(image, nullptr);
        }
        TearDown();
    }
}

TEST_F(PictureTextbufTest, RefusedPicturesAndWindows) {
    winid_t buffer = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
    winid_t grid = glk_window_open(buffer, winmethod_Above | winmethod_Fixed, 1, wintype_TextGrid, 2);
    EXPECT_EQ(glk_image_draw(buffer, kBroken, imagealign_InlineUp, 0), 0u);
    EXPECT_EQ(glk_image_draw(grid, kRedTall, 0, 0), 0u);
    EXPECT_EQ(glk_image_draw(nullptr, kRedTall, 0, 0), 0u);
    EXPECT_EQ(glk_image_draw_scaled(buffer, kRedTall, 0, 0, 5, 5), 0u);
    glk_window_flow_break(buffer);
    EXPECT_EQ(text_of(buffer), "");
    const std::vector<std::string> want = {
        "image_draw: graphics supported only in graphics windows.",
        "image_draw: graphics supported only in graphics windows.",
        "image_draw_scaled: graphics supported only in graphics windows.",
        "window_flow_break: graphics not supported in text buffers.",
    };
    EXPECT_EQ(gErrors, want);
}

// A placeholder put into the text while a line is typed would become part
// of the line.
TEST_F(PictureTextbufTest, NoPictureWhileALineIsTyped) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
    glk_put_string_stream(glk_window_get_stream(win), const_cast<char *>("> "));
    char line[16] = "";
    glk_request_line_event(win, line, sizeof line, 0);
    EXPECT_EQ(glk_image_draw(win, kRedTall, imagealign_InlineUp, 0), 0u);
    EXPECT_EQ(text_of(win), "> ");
    EXPECT_EQ(gErrors, std::vector<std::string>{"image_draw: window has pending line request"});
    glk_cancel_line_event(win, nullptr);
}

// Queued draws in a window whose box is columns 10-20, rows 2-8 (pixels
// 80-160 across, 32-128 down, with 8 x 16 cells).
TEST_F(PictureTextbufTest, QueuedPicturesLandByAlignmentInsideTheirWindow) {
    struct {
        const char *name;
        int32_t alignment;
        glui32 picture;
        int32_t row, column, right;
        glui32 colour;
        paint_result want;  // count, left, top, right, bottom
    } cases[] = {
        {"one row, InlineUp", imagealign_InlineUp, kBlueWide, 4, 12, 20, 0x0000FF, {48 * 16, 96, 64, 144, 80}},
        {"three rows up", imagealign_InlineUp, kYellowTall, 5, 11, 20, 0xFFFF00, {8 * 48, 88, 48, 96, 96}},
        {"three rows down", imagealign_InlineDown, kYellowTall, 3, 11, 20, 0xFFFF00, {8 * 48, 88, 48, 96, 96}},
        {"three rows centred", imagealign_InlineCenter, kYellowTall, 4, 11, 20, 0xFFFF00, {8 * 48, 88, 48, 96, 96}},
        {"left margin", imagealign_MarginLeft, kBlueWide, 4, 10, 20, 0x0000FF, {48 * 16, 80, 64, 128, 80}},
        {"right margin", imagealign_MarginRight, kBlueWide, 4, 12, 20, 0x0000FF, {48 * 16, 112, 64, 160, 80}},
        {"cut at the top", imagealign_InlineUp, kYellowTall, 3, 11, 20, 0xFFFF00, {8 * 32, 88, 32, 96, 64}},
        {"cut at the bottom", imagealign_InlineDown, kYellowTall, 7, 11, 20, 0xFFFF00, {8 * 16, 88, 112, 96, 128}},
        {"cut at the right", imagealign_InlineUp, kBlueWide, 4, 18, 20, 0x0000FF, {16 * 16, 144, 64, 160, 80}},
        {"right margin wider than the window", imagealign_MarginRight, kBlueWide, 4, 10, 14, 0x0000FF,
         {32 * 16, 80, 64, 112, 80}},
    };
    for (auto &c : cases) {
        SetUp();
        textbuf_image image = {c.alignment, 0, 0, 0, int32_t(c.picture), 0, 0, nullptr};
        textbuf_queue_image(10, 2, c.right, 8, c.row, c.column, 0, &image);
        textbuf_draw_queued_images();
        const paint_result got = painted(allegro_surface.target, pixel_of(c.colour));
        EXPECT_EQ(got.count, c.want.count) << c.name;
        EXPECT_EQ(got.left, c.want.left) << c.name;
        EXPECT_EQ(got.top, c.want.top) << c.name;
        EXPECT_EQ(got.right, c.want.right) << c.name;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.name;
    }
}

// The text redraw passes over a picture's cells, so what the picture leaves
// of them on its row (3 pixels beside a 125-pixel picture in 8-pixel cells,
// the row's height around a low one, all of a right-margin picture's)
// showed whatever was drawn there before, say after scrolling back.  It
// shows the window's background.
TEST_F(PictureTextbufTest, CellsAPictureLeavesShowTheWindowBackground) {
    struct {
        const char *name;
        glui32 picture, colour;
        glsi32 alignment;
        const char *before;
        int row, column, cells;  // the picture's place on its row
        int background;          // pixels of those cells left to the background
    } cases[] = {
        {"InlineUp", kNarrow, 0x00FFFF, imagealign_InlineUp, "ab", 1, 2, 16, 3 * 16},
        {"InlineDown", kNarrow, 0x00FFFF, imagealign_InlineDown, "ab", 0, 2, 16, 3 * 16},
        {"MarginLeft", kNarrow, 0x00FFFF, imagealign_MarginLeft, "", 1, 0, 16, 3 * 16},
        {"MarginRight, drawn at the right edge", kNarrow, 0x00FFFF, imagealign_MarginRight, "", 1, 0, 16,
         16 * 8 * 16},
        {"InlineCenter, lower than its row", kFirstSmall + 4, 0x090909, imagealign_InlineCenter, "ab", 0, 2, 1,
         8 * 16 - 5 * 5},
    };
    const int stale = pixel_of(0xFF00FF), blue = surface_pixel(palette_pixel(1));
    for (auto &c : cases) {
        SetUp();
        screen_background_color = 1;
        winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
        glk_put_string_stream(glk_window_get_stream(win), const_cast<char *>(c.before));
        ASSERT_EQ(glk_image_draw(win, c.picture, c.alignment, 0), kDrawn) << c.name;
        clear_to_color(allegro_surface.target, stale);
        windows_update();
        int background = 0, other = 0;
        for (int y = c.row * 16; y < (c.row + 1) * 16; y++)
            for (int x = c.column * 8; x < (c.column + c.cells) * 8; x++) {
                const int pixel = getpixel(allegro_surface.target, x, y);
                if (pixel == blue) background++;
                else if (pixel != pixel_of(c.colour)) other++;
            }
        EXPECT_EQ(background, c.background) << c.name;
        EXPECT_EQ(other, 0) << c.name;
        TearDown();
    }
    screen_background_color = 0;
}

TEST_F(PictureTextbufTest, QueueIsDrawnOnceAndEmptied) {
    textbuf_image image = {imagealign_InlineUp, 0, 0, 0, int32_t(kBlueWide), 0, 0, nullptr};
    textbuf_queue_image(0, 0, 80, 24, 1, 0, 0, &image);
    textbuf_queue_image(0, 0, 80, 24, 3, 0, 0, &image);
    textbuf_draw_queued_images();
    EXPECT_EQ(painted(allegro_surface.target, pixel_of(0x0000FF)).count, 2 * 48 * 16);
    clear_to_color(allegro_surface.target, 0);
    textbuf_draw_queued_images();
    EXPECT_EQ(painted(allegro_surface.target, pixel_of(0x0000FF)).count, 0);
}

// Through the text buffer's own redraw: a three-row picture after "ab"
// gets two rows kept free above its line and is drawn over them.
TEST_F(PictureTextbufTest, TextBufferRedrawDrawsItsPictures) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
    glk_put_string_stream(glk_window_get_stream(win), const_cast<char *>("ab"));
    ASSERT_EQ(glk_image_draw(win, kYellowTall, imagealign_InlineUp, 0), kDrawn);
    windows_update();
    const paint_result got = painted(allegro_surface.target, pixel_of(0xFFFF00));
    EXPECT_EQ(got.count, 8 * 48);
    EXPECT_EQ(got.left, 16);  // column 2
    EXPECT_EQ(got.top, 0);    // bottom on the bottom of row 2
    EXPECT_EQ(got.bottom, 48);
}

}  // namespace
