// Drawing on the surface: colours, strings, clears, the cursor, captures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "drivers/allegro/allegro_colors.h"
#include "tests/drivers/allegro/allegro_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// Pixel values of the 16-bit surface, named for the colours the tests expect.
const int32_t kBlack = 0x0000, kBlue = 0x000F, kGrey = 0xC618, kDarkGrey = 0x8410;
const int32_t kLightBlue = 0x001F, kYellow = 0xFFE0, kRed = 0x7800, kWhite = 0xFFFF;

}  // namespace

TEST(AllegroColours, Palette) {
    EXPECT_EQ(palette_pixel(7), kGrey);
    EXPECT_EQ(palette_pixel(8), kDarkGrey);   // a grey, half of white
    EXPECT_EQ(palette_pixel(15), kWhite);
    // Colour numbers outside 0-15 are reduced, never read past the table.
    EXPECT_EQ(palette_pixel(17), kBlue);
    // The low four bits are kept: 17 gives colour 1 and -1 gives 15, where C++ % would give -1.
    EXPECT_EQ(palette_pixel(-1), kWhite);
}

// Every step acts on the one text_colors, so each expectation depends on all the steps before it.
TEST(AllegroColours, ChoiceFollowsPairsBrightBitsAndReverse) {
    struct Step {
        const char *what;
        text_attribute attribute;
        int32_t foreground, background;
    };
    // Each step starts from the colours the one before left.
    const Step steps[] = {
        {"pair: grey on blue", attribute_from_colors(7, 1), kGrey, kBlue},
        {"bright bits add 8", attribute_from_colors(14, 9), kYellow, kLightBlue},
        {"no pair keeps the colours", 0, kYellow, kLightBlue},
        {"no pair, reverse: exchanged", attribute_reverse, kLightBlue, kYellow},
        {"no pair, reverse again: unchanged", attribute_reverse | attribute_bright_foreground, kLightBlue, kYellow},
        {"no pair, not reverse: back", 0, kYellow, kLightBlue},
        {"pair with reverse", attribute_from_colors(4, 7) | attribute_reverse, kGrey, kRed},
        {"no pair after a reversed pair: exchanged back", 0, kRed, kGrey},
        {"pair past 64: colours reduced", 0xFF000000u | attribute_bright_background, 0x7BE0, kGrey},
    };
    text_colors colors;
    // Reverse is a state, not a toggle: reversing again leaves the colours, and only a step
    // without it swaps back. Pair (4,7) is red on grey, reversed grey on red, and the next 0 step
    // restores red on grey.
    for (const Step &s : steps) {
        colors_choose(&colors, s.attribute);
        EXPECT_EQ(colors.foreground, s.foreground) << s.what;
        EXPECT_EQ(colors.background, s.background) << s.what;
    }
}

// Reverse is ignored here, so (4,7) reversed still clears in grey; the bright bit adds 8 to the
// background, taking 1 to 9 and 0 to 8.
TEST(AllegroColours, ClearColourOfABackground) {
    EXPECT_EQ(background_color(attribute_from_colors(7, 1)), kBlue);
    EXPECT_EQ(background_color(attribute_from_colors(7, 1) | attribute_bright_background), kLightBlue);
    EXPECT_EQ(background_color(attribute_from_colors(4, 7) | attribute_reverse), kGrey);
    EXPECT_EQ(background_color(0), kBlack);
    EXPECT_EQ(background_color(attribute_bright_background), kDarkGrey);
}

// Cells are 4 by 4 pixels on a 40 by 16 surface, hence 10 columns, 4 rows and cell (3,2) at pixel
// (12,8).
TEST_F(AllegroDriver, OperationsTable) {
    EXPECT_EQ(driver.display_kind(), 1);
    EXPECT_EQ(driver.printf_limit, 1023);
    EXPECT_EQ(driver.screen_columns(), 10);
    EXPECT_EQ(driver.screen_rows(), 4);
    int32_t x = 3, y = 2;
    driver.cells_to_pixels(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 8);
}

// Attribute 0 after a reversed step brings back the last pair unreversed, so the third M is yellow
// again.
TEST_F(AllegroDriver, TextWithoutAPairKeepsTheColoursOfTheLastPair) {
    driver.screen_attr_set(attribute_from_colors(14, 1));
    driver.screen_put_string("M");
    driver.screen_attr_set(attribute_reverse);
    driver.screen_put_string("M");
    driver.screen_attr_set(0);
    driver.screen_put_string("M ");
    EXPECT_TRUE(cell_is(0, 0, kYellow));
    EXPECT_TRUE(cell_is(1, 0, kBlue));      // reversed
    EXPECT_TRUE(cell_is(2, 0, kYellow));    // the pair's colours, unreversed
    EXPECT_TRUE(cell_is(3, 0, kBlue));      // a blank shows the background
}

// state.x and state.y are pixels: after "ab" x is 8, the line feed keeps it and moves down to y 4,
// and "cd" leaves x at 16.
TEST_F(AllegroDriver, LineFeedKeepsTheColumnAndCarriageReturnGoesToColumnZero) {
    driver.screen_attr_set(attribute_from_colors(15, 0));
    driver.screen_put_string("ab\ncd");
    EXPECT_EQ(state.x, 16);
    EXPECT_EQ(state.y, 4);
    EXPECT_TRUE(cell_is(2, 1, kWhite));
    EXPECT_TRUE(cell_is(0, 1, kBlack));     // untouched

    driver.screen_put_string("\n\rX");
    EXPECT_EQ(state.y, 8);
    EXPECT_EQ(state.x, 4);
    EXPECT_TRUE(cell_is(0, 2, kWhite));

    driver.screen_attr_set(attribute_from_colors(4, 0));
    // The carriage return sends Z back over cell 0 of the same row.
    driver.screen_put_string("abc\rZ");
    EXPECT_TRUE(cell_is(0, 2, kRed));       // drawn over by the Z
    EXPECT_EQ(state.x, 4);
}

// screen_move takes row then column, so (3, 8) is y 12, x 32; "abcdef" fills cells 8 and 9 and x
// stops at 40.
TEST_F(AllegroDriver, TextIsClippedAndThePositionHeldAtTheEdge) {
    attach(10, 4);
    driver.screen_attr_set(attribute_from_colors(15, 0));
    driver.screen_move(3, 8);
    driver.screen_put_string("abcdef");
    EXPECT_EQ(state.x, 40);
    EXPECT_TRUE(cell_is(9, 3, kWhite));
    driver.screen_put_string("more");
    EXPECT_EQ(state.x, 40);

    // Positions far off the surface draw nothing and do not overflow.
    driver.screen_move(INT32_MAX, INT32_MAX);
    driver.screen_put_string("x");
    driver.screen_move(-5, -5);
    driver.screen_put_string("x\n");
    driver.screen_put_char('y');
    EXPECT_TRUE(cell_is(0, 0, kBlack));
}

// Nothing moves from (x 8, y 4), yet last_cleared returns to -1, so the next clear repaints.
TEST_F(AllegroDriver, EmptyStringMovesNothingButAllowsTheNextClear) {
    driver.screen_background(attribute_from_colors(7, 1));
    driver.screen_clear();
    driver.screen_move(1, 2);
    driver.screen_put_string("");
    EXPECT_EQ(state.x, 8);
    EXPECT_EQ(state.y, 4);
    EXPECT_EQ(state.last_cleared, -1);
}

// A clear is skipped only when nothing was drawn since the last one and the background is the
// same.
TEST_F(AllegroDriver, AClearThatWouldChangeNothingIsSkipped) {
    driver.screen_background(attribute_from_colors(7, 1));
    driver.screen_clear();
    EXPECT_TRUE(cell_is(5, 2, kBlue));

    // Something drawn past the driver (a picture) stays through a second
    // clear in the same colour...
    putpixel(target, 0, 0, kWhite);
    driver.screen_clear();
    EXPECT_EQ(pixel(0, 0), kWhite);
    // ...but not once text was drawn, nor in another colour.
    driver.screen_put_string("");
    driver.screen_clear();
    EXPECT_EQ(pixel(0, 0), kBlue);
    putpixel(target, 0, 0, kWhite);
    driver.screen_background(attribute_from_colors(7, 4));
    driver.screen_clear();
    EXPECT_EQ(pixel(0, 0), kRed);
    // A requested full repaint clears too.
    putpixel(target, 0, 0, kWhite);
    driver.screen_redraw_all();
    driver.screen_clear();
    EXPECT_EQ(pixel(0, 0), kRed);
}

// The row is filled from column 6 to its end, and x stays at 24 = 6 x 4.
TEST_F(AllegroDriver, ClearToEndOfLine) {
    driver.screen_background(attribute_from_colors(7, 4));
    driver.screen_move(1, 6);
    driver.screen_clear_to_eol();
    EXPECT_TRUE(cell_is(5, 1, kBlack));
    EXPECT_TRUE(cell_is(6, 1, kRed));
    EXPECT_TRUE(cell_is(9, 1, kRed));
    EXPECT_TRUE(cell_is(6, 0, kBlack));
    EXPECT_TRUE(cell_is(6, 2, kBlack));
    EXPECT_EQ(state.x, 24);
    EXPECT_EQ(state.last_cleared, -1);   // not a full clear
}

// The cursor inverts each pixel as 0xFFFF minus it, so a second draw restores it; cell 1 holds the
// space.
TEST_F(AllegroDriver, CursorDrawnTwiceRestoresThePixels) {
    driver.screen_attr_set(attribute_from_colors(14, 1));
    driver.screen_put_string("M .");
    driver.screen_move(0, 1);
    driver.screen_draw_cursor();
    EXPECT_TRUE(cell_is(1, 0, 0xFFFF - kBlue));
    EXPECT_TRUE(cell_is(0, 0, kYellow));
    driver.screen_draw_cursor();
    EXPECT_TRUE(cell_is(1, 0, kBlue));

    // A hidden cursor draws nothing until the drawing position is set again.
    driver.screen_hide_cursor();
    driver.screen_draw_cursor();
    EXPECT_TRUE(cell_is(1, 0, kBlue));
    // After hiding, draws do nothing until screen_move sets the position; then each draw inverts
    // again.
    driver.screen_draw_cursor();
    driver.screen_move(0, 1);
    driver.screen_draw_cursor();
    EXPECT_TRUE(cell_is(1, 0, 0xFFFF - kBlue));
    driver.screen_draw_cursor();

    // At the edge of a surface that is not a whole number of cells wide the
    // block is cut off; off the surface there is nothing to invert.
    destroy_bitmap(target);
    // 42 pixels is ten cells plus two columns, so the cell at column 10 keeps only pixels 40 and
    // 41, black inverted to white.
    target = create_bitmap_ex(16, 42, 16);
    clear_to_color(target, 0);
    state.back_buffer = target;
    allegro_surface_attach(target, font4, 42, 16);
    driver.screen_move(3, 10);
    driver.screen_draw_cursor();
    EXPECT_EQ(pixel(40, 12), kWhite);
    EXPECT_EQ(pixel(41, 15), kWhite);
    driver.screen_move(50, 50);
    driver.screen_draw_cursor();
    driver.screen_move(-1, -1);
    driver.screen_draw_cursor();
}

// Members are built in order, so scratch exists before inside enters it, and are destroyed in
// reverse, leaving scratch last.
class AllegroCapture : public AllegroDriver {
protected:
    temp_directory scratch{"vell-capture"};
    working_directory inside{scratch.path};
    void SetUp() override {
        AllegroDriver::SetUp();
        ASSERT_FALSE(inside.previous.empty());
    }
    // lstat, so a link to a missing file still counts as a taken name.
    static bool exists(const char *name) {
        struct stat info;
        return lstat(name, &info) == 0;
    }
};

TEST_F(AllegroCapture, TakesTheNextFreeNumberAndHoldsWhatWasDrawn) {
    driver.screen_attr_set(attribute_from_colors(12, 0));
    driver.screen_move(1, 2);
    driver.screen_put_string("M");
    driver.screen_capture();
    driver.screen_capture();
    EXPECT_TRUE(exists("scr00000.bmp"));
    EXPECT_TRUE(exists("scr00001.bmp"));

    // A taken number, even a link, is skipped and never written through.
    close(open("scr00002.bmp", O_CREAT | O_WRONLY, 0644));
    // Both the plain file and the link are skipped, so the third capture becomes 00004, the
    // counter reaches 5 and the link's target is never created.
    ASSERT_EQ(symlink("elsewhere.bmp", "scr00003.bmp"), 0);
    driver.screen_capture();
    EXPECT_TRUE(exists("scr00004.bmp"));
    EXPECT_FALSE(exists("elsewhere.bmp"));
    EXPECT_EQ(state.capture_counter, 5);

    BITMAP *picture = load_bmp("scr00004.bmp", nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 40);
    EXPECT_EQ(picture->h, 16);
    int depth = bitmap_color_depth(picture);
    // Pixel (9,5) lies in the cell at row 1, column 2, where the red M was drawn.
    int red = getpixel(picture, 9, 5), black = getpixel(picture, 0, 0);
    EXPECT_GT(getr_depth(depth, red), 240);
    EXPECT_EQ(getg_depth(depth, red) + getb_depth(depth, red), 0);
    EXPECT_EQ(getr_depth(depth, black) + getg_depth(depth, black) + getb_depth(depth, black), 0);
    destroy_bitmap(picture);
}

TEST_F(AllegroCapture, NothingWithoutDoubleBufferingOrAFreeNumber) {
    state.back_buffer = nullptr;
    driver.screen_capture();
    EXPECT_FALSE(exists("scr00000.bmp"));
    EXPECT_EQ(state.capture_counter, 0);

    state.back_buffer = target;
    // 99999 is taken, so the counter moves to 100000; the capture after that leaves it there.
    state.capture_counter = 99999;
    close(open("scr99999.bmp", O_CREAT | O_WRONLY, 0644));
    driver.screen_capture();
    driver.screen_capture();
    EXPECT_EQ(state.capture_counter, 100000);
}
