// Style words and the Glk style-hint functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/core/styles_rebuild.h"
#include "tests/glk/core/styles_fakes.h"
#include "tests/glk/core/styles_fresh.h"
#include "tests/support/fake_screen.h"

namespace {

// The Glk style-hint numbers the cases use; set ignores kSize, while measure still answers it with
// 1.
enum : glui32 { kSize = 3, kWeight = 4, kTextColor = 7, kBackColor = 8, kReverseColor = 9 };

class StyleHints : public testing::Test {
protected:
    void SetUp() override {
        styles_start_fresh();
        message_set(nullptr);
    }
    // styles_rebuild ends by setting the screen background.
    size_t rebuilds() const {
        // Counts calls whose name starts with screen_background over the fake screen's whole log,
        // so tests compare before and after instead of expecting zero.
        return size_t(std::count_if(fake_screen().calls.begin(), fake_screen().calls.end(),
                                    [](const std::string &c) { return c.rfind("screen_background", 0) == 0; }));
    }
};

}  // namespace

TEST_F(StyleHints, SetHintsChangeTheCurrentWord) {
    struct Case { glui32 style, hint; glsi32 value; style_word expected; };
    const Case cases[] = {
        {1, kTextColor, 0xFF0000, 0x20C},    // bright red, default background kept
        {0, kTextColor, 0x7F7F7F, 0x207},
        {0, kTextColor, 0x808080, 0x20F},
        {0, kTextColor, 0x000000, 0x200},    // still clears the default flag
        {0, kBackColor, 0x0000AA, 0x190},
        {5, kWeight, 1, 0x5300},
        {5, kWeight, -1, 0x3300},
        {5, kWeight, 0, 0x1300},
        {0, kReverseColor, 1, 0x1300},
        {0, kReverseColor, 0, 0x300},
        {0, kSize, 5, 0x300},                // not a hint this library follows
    };
    // Each case starts again from the default words, so one hint's change cannot leak into the
    // next case.
    for (const Case &c : cases) {
        style_words_copy_defaults();
        glk_stylehint_set(3, c.style, c.hint, c.value);
        EXPECT_EQ(current_style_words[c.style], c.expected)
            << "style " << c.style << " hint " << c.hint << " value " << c.value;
        // Setting writes only the current word; the default word that clearing goes back to stays
        // as the library started it.
        EXPECT_EQ(default_style_words[c.style], style_initial_words[c.style]);
    }
}

TEST_F(StyleHints, ClearingRestoresFromTheDefaultWord) {
    glk_stylehint_set(0, 5, kWeight, -1);
    glk_stylehint_clear(0, 5, kWeight);
    EXPECT_EQ(current_style_words[5], 0x1300u);   // normal weight, not the default's

    glk_stylehint_set(0, 0, kReverseColor, 1);
    glk_stylehint_clear(0, 0, kReverseColor);
    EXPECT_EQ(current_style_words[0], 0x300u);

    // Clearing one colour keeps the other hint: after the text colour is cleared the blue
    // background stays (0x09E), and only clearing the background as well brings back 0x20E.
    glk_stylehint_set(0, 1, kTextColor, 0x00FF00);
    glk_stylehint_set(0, 1, kBackColor, 0x0000FF);
    glk_stylehint_clear(0, 1, kTextColor);
    EXPECT_EQ(current_style_words[1], 0x09Eu);
    glk_stylehint_clear(0, 1, kBackColor);
    EXPECT_EQ(current_style_words[1], 0x20Eu);
}

TEST_F(StyleHints, ClearingKeepsLocks) {
    // The bit 0x20000 is the one that refuses kBackColor in the next test; a text-colour clear
    // still turns the low bits from 0x20A into 0x20E and keeps that bit.
    current_style_words[1] = 0x20000 | 0x20A;
    glk_stylehint_clear(0, 1, kTextColor);
    EXPECT_EQ(current_style_words[1], 0x2020Eu);
}

TEST_F(StyleHints, LocksRefuseWithoutRebuilding) {
    struct Case { style_word word; glui32 hint; glsi32 value; bool clear; };
    const Case cases[] = {
        {0x10000 | 0x4300, kTextColor, 0xFF0000, false},
        {0x10000 | 0x4300, kTextColor, 0, true},
        {0x20000 | 0x4300, kBackColor, 0xFF0000, false},
        {0x100000 | 0x300, kReverseColor, 1, false},
        {0x100000 | 0x4300, kWeight, 0, false},
        {0x200000 | 0x300, kWeight, -1, false},
        {0x400000 | 0x300, kWeight, 1, false},
        {0x200000 | 0x4300, kWeight, 0, true},
        {0x400000 | 0x2300, kWeight, 0, true},
    };
    // A refused set or clear must leave the word exactly as it was and add no screen_background
    // call, so refusing never costs a rebuild.
    for (const Case &c : cases) {
        current_style_words[3] = c.word;
        size_t before = rebuilds();
        if (c.clear) glk_stylehint_clear(0, 3, c.hint);
        else glk_stylehint_set(0, 3, c.hint, c.value);
        EXPECT_EQ(current_style_words[3], c.word) << std::hex << c.word << " hint " << c.hint;
        EXPECT_EQ(rebuilds(), before);
    }
    // The reverse lock leaves Weight 1 and -1 alone.
    current_style_words[3] = 0x100000 | 0x300;
    // 0x100300 gains the weight bit of 0x4300 while its 0x100000 bit stays.
    glk_stylehint_set(0, 3, kWeight, 1);
    EXPECT_EQ(current_style_words[3], 0x104300u);
}

TEST_F(StyleHints, AChangeRebuildsTheAttributeTables) {
    glk_stylehint_set(0, 1, kTextColor, 0xFF0000);
    EXPECT_EQ(rebuilds(), 1u);
    // 0xFF0000 becomes colour index 12, as the 0x20C case above shows, and background 1 is the
    // default settings' background.
    EXPECT_EQ(buffer_style_attributes[1], attribute_from_colors(12, 1));
}

// The tables have 12 entries: hints for a style past them are ignored.
TEST_F(StyleHints, StylesPastTheTableAreIgnored) {
    style_word before[style_count];
    std::memcpy(before, current_style_words, sizeof before);
    // 0xFFFFFFFF as well as 12 and 13, so a large unsigned style cannot reach a word by wrapping;
    // memcmp over the whole array catches a write to any style.
    for (glui32 style : {12u, 13u, 0xFFFFFFFFu}) {
        glk_stylehint_set(0, style, kTextColor, 0xFF0000);
        glk_stylehint_clear(0, style, kReverseColor);
    }
    EXPECT_EQ(std::memcmp(before, current_style_words, sizeof before), 0);
    EXPECT_EQ(rebuilds(), 0u);
}

TEST_F(StyleHints, MeasureAnswers) {
    text_attribute styles[style_count] = {};
    // The window's attributes are all zero, so the answers below must come from
    // current_style_words, not from the window.
    window_record grid{styles};
    struct Case { glui32 style, hint, expected; };
    current_style_words[4] = 0x4300 | 0x0E;
    current_style_words[7] = 0x1000 | 0x2000 | 0x4A;
    const Case cases[] = {
        {0, kSize, 1}, {0, 0, 0}, {0, 6, 0},
        {4, kWeight, 1}, {7, kWeight, 0xFFFFFFFF}, {0, kWeight, 0},
        {4, kTextColor, 0xFFFF00}, {7, kTextColor, 0x00FF00}, {7, kBackColor, 0x7F0000},
        {7, kReverseColor, 1}, {0, kReverseColor, 0},
        {0, kTextColor, 0x000000},   // the stored bits, not the fg setting
    };
    for (const Case &c : cases) {
        // 0xDEAD would survive a call that never wrote the result, so each match shows the value
        // was stored.
        glui32 result = 0xDEAD;
        EXPECT_EQ(glk_style_measure(&grid, c.style, c.hint, &result), 1u);
        EXPECT_EQ(result, c.expected) << "style " << c.style << " hint " << c.hint;
    }
    // A null result pointer is accepted: the call still answers 1.
    EXPECT_EQ(glk_style_measure(&grid, 0, kSize, nullptr), 1u);
}

TEST_F(StyleHints, MeasureRefusals) {
    text_attribute styles[style_count] = {};
    // A style past the tables, an unknown hint and a window without styles each answer 0 and leave
    // result unwritten; the null window then shows the invalid-ref error.
    window_record grid{styles}, graphics{nullptr};
    glui32 result = 0xDEAD;
    EXPECT_EQ(glk_style_measure(&grid, 12, kSize, &result), 0u);
    EXPECT_EQ(glk_style_measure(&grid, 0, 10, &result), 0u);
    EXPECT_EQ(glk_style_measure(&graphics, 0, kSize, &result), 0u);
    EXPECT_EQ(result, 0xDEADu);
    EXPECT_EQ(glk_style_measure(nullptr, 0, kSize, &result), 0u);
    EXPECT_EQ(last_library_error(), "style_measure: invalid ref");
}

TEST_F(StyleHints, Distinguish) {
    // Distinguish compares the window's own copied attributes, so the tables are rebuilt first and
    // copied into the window.
    styles_rebuild();
    text_attribute copy[style_count];
    std::memcpy(copy, buffer_style_attributes, sizeof copy);
    window_record buffer{copy}, blank{nullptr};
    // A style compared with itself gives 0; under the default words style 2 looks like style 0
    // while style 3 differs, and 12 is past the tables.
    EXPECT_EQ(glk_style_distinguish(&buffer, 0, 0), 0u);
    EXPECT_EQ(glk_style_distinguish(&buffer, 0, 3), 1u);
    EXPECT_EQ(glk_style_distinguish(&buffer, 0, 2), 0u);
    EXPECT_EQ(glk_style_distinguish(&buffer, 0, 12), 0u);
    EXPECT_EQ(glk_style_distinguish(&blank, 0, 3), 0u);
    // The window keeps the attributes it copied: a later hint alone does not
    // make two of its styles look different.
    glk_stylehint_set(0, 2, kTextColor, 0xFF0000);
    EXPECT_EQ(glk_style_distinguish(&buffer, 0, 2), 0u);
    EXPECT_EQ(glk_style_distinguish(nullptr, 0, 3), 0u);
    EXPECT_EQ(last_library_error(), "style_distinguish: invalid ref");
}

TEST(StyleColours, RgbToIndexAndBack) {
    // 0x7F7F7F gives 7 and 0x808080 gives 15, so reaching 0x80 in every channel moves grey to the
    // bright half, while even 0x000001 gives a nonzero index.
    EXPECT_EQ(rgb_to_color_index(0x7F7F7F), 7u);
    EXPECT_EQ(rgb_to_color_index(0x808080), 15u);
    EXPECT_EQ(rgb_to_color_index(0x800000), 12u);
    EXPECT_EQ(rgb_to_color_index(0x000001), 1u);
    EXPECT_EQ(rgb_to_color_index(0xFF000000), 0u);   // only 24 bits count
    for (uint32_t i = 0; i < 16; i++) {
        if (i == 8) continue;   // dark grey has no colour that maps back to it
        EXPECT_EQ(rgb_to_color_index(color_index_to_rgb(i)), i) << i;
    }
}
