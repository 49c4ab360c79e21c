// Colour bytes of style words, the attribute tables and the screen background.
#include <gtest/gtest.h>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/core/styles_rebuild.h"
#include "tests/glk/core/styles_fresh.h"
#include "tests/support/fake_screen.h"

namespace {

class StyleTables : public testing::Test {
protected:
    void SetUp() override { styles_start_fresh(); }
};

}  // namespace

TEST_F(StyleTables, ColorByteOfStyleWords) {
    struct Case { style_word word; uint8_t expected; };
    const Case cases[] = {
        {0x300, 0x17},            // default colours: fg 7 on bg 1
        {0x5300, 0x79},           // reversed, then high intensity on the new front
        {0x6300, 0x1F},           // both intensity bits: high wins
        {0x2300 | 0x08, 0x17},    // low intensity
        {0x2F, 0x2F},             // own colours
        {0x1000 | 0x4E, 0xE4},
        {0x20E, 0x1E},            // Emphasis
        {0x100 | 0xA5, 0xA7},     // only the foreground from the setting
    };
    for (const Case &c : cases)
        EXPECT_EQ(style_color_attribute(c.word), c.expected) << std::hex << c.word;
}

// fg and bg are stored as given; only their low four bits name a colour.
TEST_F(StyleTables, OutOfRangeSettingsStayInsideTheNibble) {
    library_settings.fg = 20;
    library_settings.bg = -1;
    EXPECT_EQ(style_color_attribute(0x300), 0xF4);
    EXPECT_EQ(library_settings.fg, 20);
    library_settings.normbg = 0;
    styles_rebuild();
    EXPECT_EQ(screen_background_color, 15);
    for (text_attribute a : buffer_style_attributes) {
        EXPECT_GE(attribute_pair(a), 1);
        EXPECT_LE(attribute_pair(a), 64);
    }
}

TEST_F(StyleTables, RebuildFillsBothTables) {
    styles_rebuild();
    EXPECT_EQ(buffer_style_attributes[0], attribute_from_colors(7, 1));
    EXPECT_EQ(attribute_pair(buffer_style_attributes[0]), 16);
    EXPECT_EQ(buffer_style_attributes[5], attribute_from_colors(9, 7));
    for (int s = 0; s < style_count; s++)
        EXPECT_EQ(grid_style_attributes[s], buffer_style_attributes[s]);
}

TEST_F(StyleTables, RevgridFlipsOnlyTheReverseBit) {
    library_settings.revgrid = 1;
    current_style_words[7] = 0x1300;
    styles_rebuild();
    for (int s = 0; s < style_count; s++)
        EXPECT_EQ(grid_style_attributes[s] ^ buffer_style_attributes[s], attribute_reverse) << s;
    // A reversed style swaps its colours; the grid then shows them swapped back.
    EXPECT_EQ(buffer_style_attributes[7], attribute_from_colors(1, 7));
    EXPECT_EQ(grid_style_attributes[7], attribute_from_colors(1, 7) | attribute_reverse);
}

TEST_F(StyleTables, ScreenBackgroundFollowsNormalOnlyWithNormbg) {
    current_style_words[0] = 0x4F;   // white on red, no default flags
    styles_rebuild();
    EXPECT_EQ(screen_background_color, 4);
    EXPECT_EQ(fake_screen().background, (attribute_from_colors(7, 4) & ~0x800000u) | ' ');

    library_settings.normbg = 0;
    styles_rebuild();
    EXPECT_EQ(screen_background_color, 1);
    EXPECT_EQ(fake_screen().background, attribute_from_colors(7, 1) | ' ');
}

TEST_F(StyleTables, ScreenBackgroundDropsTheBrightForeground) {
    library_settings.fg = 15;
    library_settings.bg = 9;
    styles_rebuild();
    EXPECT_EQ(fake_screen().background, attribute_from_colors(7, 9) | ' ');
}
