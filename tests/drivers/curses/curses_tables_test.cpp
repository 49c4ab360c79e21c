// The curses driver's translation tables: colours, attributes, keys, glyphs.
#include <gtest/gtest.h>

#include <curses.h>

#include "drivers/curses/curses_colors.h"
#include "drivers/curses/curses_glyphs.h"
#include "drivers/curses/curses_keys.h"

namespace {
// Colour and pair counts: kSixteen has room for all 256 pairs, kEight has 64 pairs, and kMono has
// no colour.
const curses_color_caps kSixteen{256, 65536};
const curses_color_caps kEight{8, 64};      // TERM=screen, xterm
const curses_color_caps kMono{0, 0};
// Every curses_look_of call below takes this as the plain attribute; attributes without their own
// colours end up in its pair, 1 + 7 + 16 = 24.
const text_attribute kPlain = 0x10000020;   // grey on blue background word
}  // namespace

// The PC order swaps blue and red against curses order; indexes 8 to 15 are the same colours
// shifted by 8.
TEST(CursesColours, PcOrderToCursesOrder) {
    const int16_t expected[16] = {
        COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN, COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
        8 + COLOR_BLACK, 8 + COLOR_BLUE, 8 + COLOR_GREEN, 8 + COLOR_CYAN,
        8 + COLOR_RED, 8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE,
    };
    for (int pc = 0; pc < 16; pc++) EXPECT_EQ(curses_color_of_pc(pc), expected[pc]) << pc;
}

// With sixteen colours the pair number is 1 + fg + 16 * bg, and the table entry for that pair sits
// at index fg + 16 * bg.
TEST(CursesColours, PairTables) {
    std::vector<curses_pair_definition> sixteen = curses_pair_table(kSixteen);
    ASSERT_EQ(sixteen.size(), 256u);
    // Pair 1 + fg + 16 * bg: yellow (14) on light blue (9).
    const curses_pair_definition &p = sixteen[size_t(14 + 16 * 9)];
    EXPECT_EQ(p.pair, 1 + 14 + 16 * 9);
    EXPECT_EQ(p.foreground, 8 + COLOR_YELLOW);
    EXPECT_EQ(p.background, 8 + COLOR_BLUE);

    // With 64 pairs, pair 64 (grey on grey) cannot be defined: pair 0 takes it.
    EXPECT_EQ(curses_pair_table(kEight).size(), 63u);
    EXPECT_TRUE(curses_grey_on_grey_uses_pair_0(kEight));
    EXPECT_FALSE(curses_grey_on_grey_uses_pair_0(kSixteen));
    // With 256 pairs all 64 eight-colour pairs fit.
    EXPECT_EQ(curses_pair_table(curses_color_caps{8, 256}).size(), 64u);
    EXPECT_TRUE(curses_pair_table(kMono).empty());
}

// With eight colours the pair is 1 + fg + 8 * bg after the bright bit is dropped: 14 on 9 becomes
// 6 on 1, which is pair 15, and the bright foreground adds bold. Grey on grey would be pair 64, so
// with 64 pairs it is pair 0, and with 256 pairs it stays 64. Monochrome keeps reverse and bold.
TEST(CursesColours, AttributeLooks) {
    struct Case {
        const char *what;
        text_attribute attribute;
        curses_color_caps caps;
        uint32_t flags;
        int16_t pair;
    };
    const Case cases[] = {
        {"grey on blue", attribute_from_colors(7, 1), kSixteen, 0, 1 + 7 + 16},
        {"bright colours", attribute_from_colors(14, 9), kSixteen, 0, 1 + 14 + 16 * 9},
        {"reverse", attribute_from_colors(7, 1) | attribute_reverse, kSixteen, A_REVERSE, 1 + 7 + 16},
        {"no pair: plain colours", attribute_reverse, kSixteen, A_REVERSE, 1 + 7 + 16},
        {"zero", 0, kSixteen, 0, 1 + 7 + 16},
        {"eight: bold for bright fg", attribute_from_colors(14, 9), kEight, A_BOLD, 1 + 6 + 8},
        {"eight: grey on grey", attribute_from_colors(7, 7), kEight, 0, 0},
        {"eight: white on grey", attribute_from_colors(15, 7), kEight, A_BOLD, 0},
        {"eight with 256 pairs", attribute_from_colors(7, 7), curses_color_caps{8, 256}, 0, 64},
        {"monochrome", attribute_from_colors(15, 1) | attribute_reverse, kMono, A_REVERSE | A_BOLD, 0},
    };
    for (const Case &c : cases) {
        curses_look look = curses_look_of(c.attribute, kPlain, c.caps);
        EXPECT_EQ(look.flags, c.flags) << c.what;
        EXPECT_EQ(look.pair, c.pair) << c.what;
    }
}

TEST(CursesKeys, Translation) {
    curses_named_key_codes named;
    // Each named key gets its own code, from 600 up; the cases cover 600 to 610.
    for (int i = 0; i < curses_named_key_count; i++) named.code[i] = 600 + i;
    struct Case { bool is_key; uint32_t value; library_key_code expected; };
    const Case cases[] = {
        {false, 'a', 'a'}, {false, 27, 27}, {false, 1, 1}, {false, 26, 26},
        {false, 0xE9, 0xE9},        // é typed in a UTF-8 terminal
        {false, 0x20AC, 0},         // € is not a Latin-1 character
        {false, 0, 0},
        {false, 127, 8}, {true, KEY_BACKSPACE, 8}, {true, KEY_ENTER, 13},
        {true, KEY_DOWN, 258}, {true, KEY_UP, 259}, {true, KEY_LEFT, 260}, {true, KEY_RIGHT, 261},
        {true, KEY_HOME, 262}, {true, KEY_END, 358}, {true, KEY_DC, 330}, {true, KEY_IC, 331},
        {true, KEY_NPAGE, 338}, {true, KEY_PPAGE, 339},
        {true, uint32_t(KEY_F(1)), 265}, {true, uint32_t(KEY_F(8)), 272},
        {true, uint32_t(KEY_F(25)), 289}, {true, uint32_t(KEY_F(33)), 297},
        {true, uint32_t(KEY_F(37)), 0},   // Ctrl+Shift+F1 has no library number
        {true, uint32_t(KEY_F(49)), 301}, {true, uint32_t(KEY_F(50)), 302},
        {true, uint32_t(KEY_F(51)), 303},
        {true, KEY_RESIZE, 0}, {true, KEY_BTAB, 482}, {true, 0x7FFF, 0},
        {true, 600, 443}, {true, 601, 444}, {true, 602, 445}, {true, 603, 446}, {true, 604, 447},
        {true, 605, 448}, {true, 606, 467}, {true, 607, 477}, {true, 608, 479}, {true, 609, 480},
        {true, 610, 481},
    };
    // Codes 127 and KEY_BACKSPACE both give 8. KEY_F(n) gives 264 + n up to F33, F37 gives 0, and
    // F49 to F51 give 301 to 303. A character outside Latin-1 and any unknown key code give 0.
    for (const Case &c : cases)
        EXPECT_EQ(curses_translate_key(c.is_key, c.value, named), c.expected)
            << (c.is_key ? "key code " : "character ") << c.value;
}

// With no named codes filled in, key code 0 must still not match a named key.
TEST(CursesKeys, MissingNamedKeysMatchNothing) {
    curses_named_key_codes none;
    EXPECT_EQ(curses_translate_key(true, 0, none), 0);
}

// Outside Latin mode, display codes map to symbols (0x0F gives U+263C), but 0x07, 0x0A, 0x1B and
// 0x7F give 0 in both modes. In Latin mode 0xE9 stays 0xE9 while 0x80 becomes U+00C7.
TEST(CursesGlyphs, DisplayCodes) {
    struct Case { uint8_t code; bool latin; uint32_t expected; };
    const Case cases[] = {
        {'A', false, 'A'}, {' ', true, ' '},
        {0x0F, false, 0x263C}, {0x14, false, 0x00B6}, {0x15, false, 0x00A7},
        {0x99, false, 0x00D6}, {0x8A, false, 0x00E8}, {0xA2, false, 0x00F3},
        {0x97, false, 0x00F9}, {0xA3, false, 0x00FA}, {0xC4, false, 0x2500}, {0xFF, false, 0x00A0},
        {0xE9, true, 0x00E9}, {0xA0, true, 0x00A0}, {0x80, true, 0x00C7},
        {0x07, false, 0}, {0x1B, true, 0}, {0x7F, false, 0}, {0x0A, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(glyph_of_display_code(c.code, c.latin), c.expected) << int(c.code) << " " << c.latin;
    // Every code from 128 to 255 outside Latin mode has a glyph.
    for (int code = 128; code < 256; code++) EXPECT_NE(glyph_of_display_code(uint8_t(code), false), 0u);
}

// The four code points take one, two, three and four UTF-8 bytes.
TEST(CursesGlyphs, Utf8) {
    std::string s;
    for (uint32_t c : {0x41u, 0xA7u, 0x263Cu, 0x1F600u}) append_utf8(s, c);
    EXPECT_EQ(s, "A\xC2\xA7\xE2\x98\xBC\xF0\x9F\x98\x80");
}
