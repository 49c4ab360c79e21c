// Gestalt answers in both programs, with the build questions answered as
// each program's driver answers them.
#include <gtest/gtest.h>

#include "glk/core/build_answers.h"
#include "glk/core/chars.h"
#include "glk/core/screen_driver.h"
#include "tests/support/fake_screen.h"
#include "tests/glk/core/cp437_display_map.h"

namespace {

// Which program the hooks below answer for; gBuild is read at each call, so switching it switches
// the answers.
struct Build {
    int graphics;  // 1 for the graphical program
    int mouse;
};
Build gBuild;

}  // namespace

namespace {
int32_t build_display_kind() { return gBuild.graphics; }
int32_t build_mouse_available() { return gBuild.mouse; }
// The fake driver, with its display-kind and mouse questions answered from gBuild.
screen_driver build_screen() {
    screen_driver driver = fake_screen_driver;
    driver.display_kind = build_display_kind;
    driver.mouse_available = build_mouse_available;
    return driver;
}
const screen_driver kBuildScreen = build_screen();

// Images are drawn only by the graphical build, and there only in text-buffer and graphics
// windows.
int32_t build_draws_images(uint32_t wintype) {
    return gBuild.graphics && (wintype == wintype_TextBuffer || wintype == wintype_Graphics);
}
int32_t build_plays_music() { return gBuild.graphics; }
const build_answers kBuildAnswers = {build_draws_images, build_plays_music};
}  // namespace

namespace {

const Build kGraphical{1, 1};
const Build kText{0, 0};

struct Case {
    glui32 sel, val;
    glui32 graphical, text;
};

// Latin off; the graphical program has no display map, the text one CP437.
TEST(Gestalt, AnswersByBuild) {
    // Each row gives a selector, its value and the expected answer in each build. Tab and the
    // function keys are refused as character input and control codes as line input; 0xE9 is
    // accepted only by the text build, whose map has it; the mouse, graphics, images and music
    // follow the build.
    const Case cases[] = {
        {gestalt_Version, 0, 0x600, 0x600},
        {gestalt_CharInput, keycode_Return, 1, 1},
        {gestalt_CharInput, keycode_Left, 1, 1},
        {gestalt_CharInput, keycode_Escape, 1, 1},
        {gestalt_CharInput, keycode_Tab, 0, 0},
        {gestalt_CharInput, keycode_Func1, 0, 0},
        {gestalt_CharInput, keycode_Unknown, 0, 0},
        {gestalt_CharInput, 9, 0, 0},
        {gestalt_CharInput, 65, 1, 1},
        {gestalt_CharInput, 0, 1, 1},
        {gestalt_CharInput, 0xE9, 0, 1},
        {gestalt_CharInput, 0x100, 0, 0},
        {gestalt_LineInput, 10, 0, 0},
        {gestalt_LineInput, 127, 0, 0},
        {gestalt_LineInput, 31, 0, 0},
        {gestalt_LineInput, 65, 1, 1},
        {gestalt_LineInput, 0xE9, 0, 1},
        {gestalt_LineInput, 0x141, 0, 0},
        {gestalt_MouseInput, wintype_TextGrid, 1, 0},
        {gestalt_Timer, 0, 1, 1},
        {gestalt_Graphics, 0, 1, 0},
        {gestalt_DrawImage, wintype_TextBuffer, 1, 0},
        {gestalt_DrawImage, wintype_Graphics, 1, 0},
        {gestalt_DrawImage, wintype_TextGrid, 0, 0},
        {gestalt_Sound, 0, 1, 1},
        {gestalt_SoundVolume, 0, 1, 1},
        {gestalt_SoundNotify, 0, 1, 1},
        {gestalt_Hyperlinks, 0, 1, 1},
        {gestalt_HyperlinkInput, 0, 1, 1},
        {gestalt_SoundMusic, 0, 1, 0},
        {gestalt_GraphicsTransparency, 0, 0, 0},
        {15, 0, 0, 0},
        {0xFFFFFFFF, 0, 0, 0},
    };
    // The driver, the build answers and the character tables are installed again before each
    // query, so each of the two questions sees its own build.
    for (const Case &c : cases) {
        gBuild = kGraphical;
        screen_driver_install(&kBuildScreen);
        build_answers_install(&kBuildAnswers);
        char_tables_build(0, kNoDisplayMap);
        EXPECT_EQ(glk_gestalt(c.sel, c.val), c.graphical) << c.sel << "/" << c.val;
        gBuild = kText;
        screen_driver_install(&kBuildScreen);
        build_answers_install(&kBuildAnswers);
        char_tables_build(0, kCp437DisplayMap);
        EXPECT_EQ(glk_gestalt(c.sel, c.val), c.text) << c.sel << "/" << c.val << " text";
    }
}

// One character-output case: the Latin flag and display map for the tables, the character, and the
// expected answer and glyph count.
struct OutputCase {
    int latin;
    const unsigned char *map;
    glui32 ch;
    glui32 answer, glyphs;
};

TEST(Gestalt, CharOutputGivesTheAnswerAndTheGlyphCount) {
    const unsigned char *none = kNoDisplayMap;
    const unsigned char *cp437 = kCp437DisplayMap;
    // With no map and Latin off, a character prints exactly, approximately or not at all, each
    // with its glyph count (4 when it cannot print); the CP437 map makes 0xE9 exact, and Latin on
    // makes 0xA4 exact.
    const OutputCase cases[] = {
        {0, none, 0xE9, gestalt_CharOutput_ApproxPrint, 1},
        {0, none, 0xA4, gestalt_CharOutput_CannotPrint, 4},
        {0, none, 0xBC, gestalt_CharOutput_ApproxPrint, 3},
        {0, none, 65, gestalt_CharOutput_ExactPrint, 1},
        {0, none, 0x141, gestalt_CharOutput_ExactPrint, 1},
        {0, none, 10, gestalt_CharOutput_ExactPrint, 1},
        {0, none, 0x1B, gestalt_CharOutput_CannotPrint, 4},
        {0, cp437, 0xE9, gestalt_CharOutput_ExactPrint, 1},
        {0, cp437, 0xA0, gestalt_CharOutput_ApproxPrint, 1},
        {0, cp437, 0xDE, gestalt_CharOutput_CannotPrint, 4},
        {1, none, 0xA4, gestalt_CharOutput_ExactPrint, 1},
    };
    for (const OutputCase &c : cases) {
        char_tables_build(c.latin, c.map);
        // The second word stays 99, showing that no more words are written than the length allows.
        glui32 glyphs[2] = {99, 99};
        EXPECT_EQ(glk_gestalt_ext(gestalt_CharOutput, c.ch, glyphs, 1), c.answer) << c.ch;
        EXPECT_EQ(glyphs[0], c.glyphs) << c.ch;
        EXPECT_EQ(glyphs[1], 99u);
        glyphs[0] = 99;
        // Length 0, or a null array, still returns the answer but stores nothing.
        EXPECT_EQ(glk_gestalt_ext(gestalt_CharOutput, c.ch, glyphs, 0), c.answer);
        EXPECT_EQ(glyphs[0], 99u);  // length 0: nothing stored
        EXPECT_EQ(glk_gestalt_ext(gestalt_CharOutput, c.ch, nullptr, 1), c.answer);
    }
    glui32 word = 99;
    EXPECT_EQ(glk_gestalt_ext(gestalt_CharInput, 65, &word, 1), 1u);
    EXPECT_EQ(word, 99u);  // only CharOutput writes the array
}

}  // namespace
