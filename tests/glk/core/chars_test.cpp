// Character tables, case conversion and printable forms.
#include "glk/core/chars.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/glk/core/cp437_display_map.h"

// This program links the text build's map.
const unsigned char latin1_display_map[96] = {VELL_CP437_DISPLAY_BYTES};

namespace {

// The case tables are built with latin off and no display map, yet the rows still expect
// conversions above 0x7F, so case conversion must not depend on either argument.
TEST(CaseTables, LettersMapBothWaysAndOthersStay) {
    char_tables_build(0, kNoDisplayMap);
    struct Case {
        glui32 ch;
        unsigned char lower, upper;
    };
    const Case cases[] = {
        {'A', 'a', 'A'},   {'z', 'z', 'Z'},   {'@', '@', '@'},    {'[', '[', '['},
        {0xE9, 0xE9, 0xC9}, {0xC9, 0xE9, 0xC9}, {0xC0, 0xE0, 0xC0}, {0xDE, 0xFE, 0xDE},
        {0xD7, 0xD7, 0xD7}, {0xF7, 0xF7, 0xF7}, {0xDF, 0xDF, 0xDF}, {0xFF, 0xFF, 0xFF},
        {0x141, 'a', 'A'},  // only the low byte counts
    };
    for (const Case &c : cases) {
        // The cast keeps only the low byte: 0x141 becomes 0x41, 'A', which is why that row expects
        // 'a' and 'A'.
        EXPECT_EQ(glk_char_to_lower(static_cast<unsigned char>(c.ch)), c.lower) << c.ch;
        EXPECT_EQ(glk_char_to_upper(static_cast<unsigned char>(c.ch)), c.upper) << c.ch;
    }
}

// One row: the arguments given to char_tables_build and the entries expected at index ch of the
// three global tables.
struct ClassCase {
    int latin;
    const unsigned char *map;
    int ch;
    unsigned char input, output, display;  // display checked only with latin off
};

TEST(CharClasses, FollowLatinAndTheDisplayMap) {
    const unsigned char *cp437 = kCp437DisplayMap;
    const unsigned char *none = kNoDisplayMap;
    const ClassCase cases[] = {
        {0, none, 1, 1, 0, 1},       {0, none, 8, 0, 0, 8},       {0, none, 9, 0, 0, 9},
        {0, none, 10, 0, 1, 10},     {0, none, 12, 0, 0, 12},     {0, none, 13, 0, 0, 13},
        {0, none, 27, 0, 0, 27},     {0, none, 31, 1, 0, 31},     {0, none, ' ', 1, 1, ' '},
        {0, none, '~', 1, 1, '~'},   {0, none, 127, 0, 0, 127},   {0, none, 0x9F, 0, 0, 0x9F},
        {0, none, 0xE9, 0, 0, 0},    {0, none, 0xA4, 0, 0, 0},    {0, cp437, 0xA0, 0, 0, 0},
        {0, cp437, 0xA4, 1, 1, 0x0F}, {0, cp437, 0xD6, 1, 1, 0x99}, {0, cp437, 0xE8, 1, 1, 0x8A},
        {0, cp437, 0xF3, 1, 1, 0xA2}, {0, cp437, 0xF9, 1, 1, 0x97}, {0, cp437, 0xFA, 1, 1, 0xA3},
        {0, cp437, 0xFF, 1, 1, 0x98}, {0, cp437, 0xDE, 0, 0, 0},    {1, none, 0xA0, 1, 1, 0},
        {1, none, 0xE9, 1, 1, 0},    {1, cp437, 0xFE, 1, 1, 0},   {1, none, 9, 0, 0, 0},
        {1, none, 0x80, 0, 0, 0},
    };
    for (const ClassCase &c : cases) {
        // The tables are global and each row may change latin or the map, so they are rebuilt
        // before every check; a row never sees the previous row's tables.
        char_tables_build(c.latin, c.map);
        EXPECT_EQ(char_input_class[c.ch], c.input) << c.latin << " " << c.ch;
        EXPECT_EQ(char_output_class[c.ch], c.output) << c.latin << " " << c.ch;
        if (!c.latin) {
            EXPECT_EQ(char_output_map[c.ch], c.display) << c.ch;
        }
    }
}

TEST(CharClasses, InitReadsTheLatinSettingAndTheProgramsMap) {
    // Starting with latin on, a result of 0 at 0xDE can only come from init rebuilding with its
    // default setting and the program's map set next.
    char_tables_build(1, kNoDisplayMap);
    char_tables_set_display_map(latin1_display_map);
    char_tables_init();  // -latin is off by default
    EXPECT_EQ(char_output_class[0xE9], 1);
    EXPECT_EQ(char_output_map[0xE9], 0x82);
    EXPECT_EQ(char_output_class[0xDE], 0);
}

TEST(PrintableForm, TransliterationOrOctal) {
    const std::pair<glui32, const char *> cases[] = {
        {0x1B, "\\033"}, {0, "\\000"},   {0x41, "\\101"}, {0x141, "\\101"}, {0x9F, "\\237"},
        {0xA4, "\\244"}, {0xFE, "\\376"}, {0xA0, " "},    {0xA6, "|"},      {0xBC, "1/4"},
        {0xC5, "Ae"},    {0xD7, "x"},    {0xD8, "O"},     {0xDF, "ss"},     {0xE6, "ae"},
        {0xE9, "e"},     {0xF8, "oe"},   {0xFF, "y"},     {0x1E9, "e"},
    };
    // A code without a transliteration prints as a backslash and three octal digits of its low
    // byte: 0x1B is 27, so 0, 3, 3 gives \033. 0x1E9 keeps only 0xE9 and prints "e".
    for (const auto &[ch, text] : cases) EXPECT_STREQ(char_printable_form(ch), text) << ch;

    int untransliterated = 0;
    // Null entries have no transliteration, so their codes fall back to octal, as 0xA4 and 0xFE do
    // above.
    for (int i = 0; i < 96; ++i)
        if (!transliteration_table[i]) ++untransliterated;
    EXPECT_EQ(untransliterated, 20);
}

}  // namespace
