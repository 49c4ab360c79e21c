// The graphical build as the program installs it: every Glk function
// present, the pictures and sounds of the Allegro layer behind the calls
// and gestalt, and what the Allegro layer is given besides the record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "drivers/allegro/allegro_driver.h"
#include "drivers/allegro/font_datafile.h"
#include "drivers/allegro/sound_allegro.h"
#include "drivers/allegro/sound_channels.h"
#include "glk/core/chars.h"
#include "glk/core/settings.h"
#include "glk/dispatch/dispatch.h"
#include "glk/glk.h"
#include "programs/allegro/allegro_build.h"

namespace {

TEST(AllegroBuild, TheStorySeesTheAllegroLayer) {
    program_install(allegro_build(&allegro_screen_driver));

    for (glui32 i = 0; i < dispatch_count_functions(); i++)
        EXPECT_NE(dispatch_get_function(i)->function, nullptr) << dispatch_get_function(i)->name;
    EXPECT_EQ(dispatch_find_function(0xE1)->function, reinterpret_cast<dispatch_glk_function>(&glk_image_draw));
    EXPECT_EQ(dispatch_find_function(0xF9)->function, reinterpret_cast<dispatch_glk_function>(&glk_schannel_play_ext));

    EXPECT_EQ(glk_gestalt(gestalt_Graphics, 0), 1u);
    EXPECT_EQ(glk_gestalt(gestalt_DrawImage, wintype_TextBuffer), 1u);
    EXPECT_EQ(glk_gestalt(gestalt_DrawImage, wintype_Graphics), 1u);
    EXPECT_EQ(glk_gestalt(gestalt_DrawImage, wintype_TextGrid), 0u);
    EXPECT_EQ(glk_gestalt(gestalt_SoundMusic, 0), 1u);
    // Latin-1 shows as it is by default; with the setting off (-latin no,
    // LATIN1 OFF) the empty display map leaves only the stand-ins.
    EXPECT_EQ(library_settings.latin, 1);
    char_tables_init();
    glui32 glyphs = 0;
    EXPECT_EQ(glk_gestalt_ext(gestalt_CharOutput, 0xE9, &glyphs, 1), glui32(gestalt_CharOutput_ExactPrint));
    EXPECT_EQ(glk_gestalt(gestalt_CharInput, 0xDF), 1u);
    library_settings.latin = 0;
    char_tables_init();
    EXPECT_EQ(glk_gestalt_ext(gestalt_CharOutput, 0xE9, &glyphs, 1), glui32(gestalt_CharOutput_ApproxPrint));
    EXPECT_EQ(glk_gestalt(gestalt_CharInput, 0xDF), 0u);

    EXPECT_EQ(sound_current_backend(), &sound_allegro_backend);
}

TEST(AllegroBuild, TheShippedFontIsLookedForBesideTheProgramThenWhereItIsInstalled) {
    using dirs = std::vector<std::string>;
    EXPECT_EQ(allegro_font_directories("/opt/vell/bin/vell-allegro", "../share/vell", "/usr/local/share/vell"),
              (dirs{"/opt/vell/bin", "/opt/vell/bin/../share/vell", "/usr/local/share/vell"}));
    EXPECT_EQ(allegro_font_directories("/vell-allegro", "../share/vell", "/usr/share/vell"),
              (dirs{"/", "/../share/vell", "/usr/share/vell"}));
    EXPECT_EQ(allegro_font_directories("", "../share/vell", "/usr/share/vell"), (dirs{"/usr/share/vell"}));

    allegro_build(&allegro_screen_driver);
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string here = self;
    std::string own = here.substr(0, here.rfind('/'));
    EXPECT_EQ(font_datafile_directories,
              (dirs{own, own + "/" + VELL_FONT_FROM_PROGRAM_DIR, VELL_FONT_INSTALL_DIR}));
}

}  // namespace
