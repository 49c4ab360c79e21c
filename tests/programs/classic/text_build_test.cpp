// The text-mode program's stand-ins for pictures and sound, its banner and
// its Latin-1 display map.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drivers/curses/curses_glyphs.h"
#include "glk/core/chars.h"
#include "glk/glk.h"
#include "programs/classic/text_build.h"
#include "tests/support/fake_screen.h"
#include "tests/support/fakes/message_line_watch.h"

namespace {

// One refused Glk call: `number` only labels failures, `call` wraps void functions to return 0,
// and `message` is the one error line expected from it.
struct refusal {
    glui32 number;             // Glk function number
    std::function<glui32()> call;
    const char *message;       // "" when the call reports nothing
    glui32 result;
};

// These handles never came from `glk_schannel_create`, so each sound call taking one must report
// an invalid id.
auto *const kChannel = reinterpret_cast<schanid_t>(0x1000);  // never dereferenced
auto *const kWindow = reinterpret_cast<winid_t>(0x2000);

TEST(TextBuild, PictureAndSoundCallsRefuse) {
    const refusal rows[] = {
        {0xE0, [] { return glk_image_get_info(1, nullptr, nullptr); },
         "image_get_info: graphics not supported.", 0},
        {0xE1, [] { return glk_image_draw(kWindow, 1, 0, 0); }, "image_draw: graphics not supported.",
         0},
        {0xE2, [] { return glk_image_draw_scaled(kWindow, 1, 0, 0, 10, 10); },
         "image_draw_scaled: graphics not supported.", 0},
        {0xE8, [] { glk_window_flow_break(kWindow); return glui32(0); },
         "window_flow_break: graphics not supported in text buffers.", 0},
        {0xF0, [] { return glui32(glk_schannel_iterate(nullptr, nullptr) != nullptr); }, "", 0},
        {0xF1, [] { return glk_schannel_get_rock(kChannel); }, "schannel_get_rock: invalid id.", 0},
        {0xF2, [] { return glui32(glk_schannel_create(7) != nullptr); }, "", 0},
        {0xF3, [] { glk_schannel_destroy(kChannel); return glui32(0); }, "", 0},
        {0xF8, [] { return glk_schannel_play(kChannel, 3); }, "schannel_play: invalid id.", 0},
        {0xF9, [] { return glk_schannel_play_ext(kChannel, 3, 1, 1); },
         "schannel_play_ext: invalid id.", 0},
        {0xFA, [] { glk_schannel_stop(kChannel); return glui32(0); }, "schannel_stop: invalid id.",
         0},
        {0xFB, [] { glk_schannel_set_volume(kChannel, 0x10000); return glui32(0); },
         "schannel_set_volume: invalid id.", 0},
        {0xFC, [] { glk_sound_load_hint(3, 1); return glui32(0); },
         "schannel_sound_load_hint: invalid id.", 0},
    };
    // The message watch is cleared before every row so each row sees only its own error lines.
    fake_screen_reset();
    message_line_watch_install();
    for (const refusal &r : rows) {
        message_line_watch_clear();
        EXPECT_EQ(r.call(), r.result) << std::hex << r.number;
        std::vector<std::string> expected;
        // An empty message expects no lines at all, so a call meant to stay silent fails if it
        // reports anything.
        if (*r.message) expected.push_back(r.message);
        EXPECT_EQ(message_line_watch().errors, expected) << std::hex << r.number;
    }
}

// On refusal `glk_image_get_info` must leave the caller's width and height as they were, while
// `glk_schannel_iterate` must zero the rock.
TEST(TextBuild, RefusalsLeaveOrClearTheCallersWords) {
    glui32 width = 11, height = 22, rock = 99;
    EXPECT_EQ(glk_image_get_info(5, &width, &height), 0u);
    EXPECT_EQ(width, 11u);
    EXPECT_EQ(height, 22u);
    EXPECT_EQ(glk_schannel_iterate(nullptr, &rock), nullptr);
    EXPECT_EQ(rock, 0u);
}

TEST(TextBuild, NothingDrawsPicturesOrPlaysMusic) {
    // Every image type from 0 to 5 is refused.
    for (uint32_t type = 0; type <= 5; ++type)
        EXPECT_EQ(text_build_answers.window_can_draw_images(type), 0);
    EXPECT_EQ(text_build_answers.sound_music_supported(), 0);
}

TEST(TextBuild, Banner) {
    // Both credit settings print the same two opening lines followed by more than ten further
    // bytes.
    for (int32_t credits : {0, 1}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(print_text_version(credits), 1);
        std::string text = testing::internal::GetCapturedStdout();
        const std::string first =
            "Vantrel classic, library version 0.19.1, GLK 0.6.1 (Linux Apr 25 2004).\n"
            "(No Sound) \n";
        EXPECT_EQ(text.substr(0, first.size()), first);
        EXPECT_GT(text.size(), first.size() + 10);
    }
    testing::internal::CaptureStdout();
    print_text_version(0);
    std::string plain = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    print_text_version(1);
    // Credits on must print strictly more than credits off.
    EXPECT_GT(testing::internal::GetCapturedStdout().size(), plain.size());
}

// Each entry names the code page character that looks like the Latin-1 one,
// except the near stand-ins chosen where the code page has none.
TEST(TextBuild, Latin1DisplayMapShowsTheSameCharacter) {
    const std::pair<uint32_t, uint8_t> stand_ins[] = {
        {0xA4, 0x0F}, {0xA6, '|'}, {0xAD, '-'}, {0xB4, '\''}, {0xB7, 0xF9}, {0xF8, 0xED},
    };
    int shown = 0;
    for (uint32_t latin = 0xA0; latin <= 0xFF; ++latin) {
        // The map covers 0xA0 to 0xFF, 96 entries indexed from 0; a zero entry means no display
        // code.
        uint8_t code = latin1_display_map[latin - 0xA0];
        if (code == 0) continue;
        ++shown;
        bool stand_in = false;
        for (const auto &[l, c] : stand_ins)
            if (l == latin) {
                EXPECT_EQ(code, c) << std::hex << latin;
                stand_in = true;
            }
        if (!stand_in) {
            // Every other code must map back to the same Latin-1 value through
            // `glyph_of_display_code`.
            EXPECT_EQ(glyph_of_display_code(code, false), latin) << std::hex << latin;
        }
    }
    // 59 mapped plus 37 zero entries make up the 96 values.
    EXPECT_EQ(shown, 59);  // the other 37 are not on the code page
    EXPECT_EQ(latin1_display_map[0], 0);  // no-break space
    // Fixed entries checked directly, so a map and glyph table that changed together would still
    // be caught.
    const std::pair<uint32_t, uint8_t> examples[] = {
        {0xD6, 0x99}, {0xE8, 0x8A}, {0xF3, 0xA2}, {0xF9, 0x97}, {0xFA, 0xA3},
    };
    for (const auto &[latin, code] : examples) EXPECT_EQ(latin1_display_map[latin - 0xA0], code);
}

}  // namespace
