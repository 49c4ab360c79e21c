/*
 * Checks the colour attribute helpers. attribute_from_colors builds an attribute from a foreground
 * and a background, and attribute_to_pc_text turns it back into fg + 16 × bg for all 256 pairs,
 * ignoring reverse video. pair_foreground and pair_background give a pair number's colours.
 * Colours out of range keep their low four bits.
 */
#include <gtest/gtest.h>

#include "glk/core/attributes.h"

TEST(Attributes, FromColorsExamples) {
    struct Case { int32_t fg, bg; text_attribute expected; };
    const Case cases[] = {
        {7, 0, 0x08000000}, {15, 1, 0x10800000}, {14, 9, 0x0FC00000},
        {15, 15, 0x40C00000}, {0, 0, 0x01000000}, {7, 7, 0x40000000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attribute_from_colors(c.fg, c.bg), c.expected) << c.fg << "," << c.bg;
}

TEST(Attributes, PcTextInvertsFromColorsForAllPairs) {
    for (int32_t fg = 0; fg < 16; fg++)
        for (int32_t bg = 0; bg < 16; bg++)
            EXPECT_EQ(attribute_to_pc_text(attribute_from_colors(fg, bg)), fg + 16 * bg)
                << fg << "," << bg;
}

TEST(Attributes, PcTextIgnoresReverseAndAnswersFFWithoutPair) {
    EXPECT_EQ(attribute_to_pc_text(attribute_from_colors(14, 1) | attribute_reverse), 0x1E);
    // An attribute with no colour pair, such as 0 or a reverse space, maps to 0xFF.
    EXPECT_EQ(attribute_to_pc_text(0), 0xFF);
    EXPECT_EQ(attribute_to_pc_text(attribute_reverse | ' '), 0xFF);
}

TEST(Attributes, PairColours) {
    EXPECT_EQ(pair_foreground(1), 0);
    EXPECT_EQ(pair_background(1), 0);
    EXPECT_EQ(pair_foreground(64), 7);
    EXPECT_EQ(pair_background(64), 7);
    EXPECT_EQ(pair_foreground(16), 7);
    EXPECT_EQ(pair_background(16), 1);
}

// Option values are not range-checked on the way in: a colour outside 0-15
// must still make a pair 1-64 and leave the other fields alone.
TEST(Attributes, OutOfRangeColoursKeepTheirLowFourBits) {
    EXPECT_EQ(attribute_from_colors(20, 1), attribute_from_colors(4, 1));
    EXPECT_EQ(attribute_from_colors(7, -1), attribute_from_colors(7, 15));
    // INT32_MIN has low bits 0 and INT32_MAX has low bits 15.
    EXPECT_EQ(attribute_from_colors(INT32_MIN, INT32_MAX), attribute_from_colors(0, 15));
    for (int32_t v : {-100, -1, 16, 31, 255, 1000}) {
        text_attribute a = attribute_from_colors(v, v);
        EXPECT_GE(attribute_pair(a), 1);
        EXPECT_LE(attribute_pair(a), 64);
        // Masking with 0x003FFFFF shows the colours touch none of the low fields.
        EXPECT_EQ(a & 0x003FFFFF, 0u);
    }
}
