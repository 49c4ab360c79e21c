// The driver's part in the program: the window's title, the font datafile
// the program ships, and the program's sound, which has to stop before the
// Allegro system goes down and start again once it is back.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "drivers/allegro/allegro_driver.h"
#include "drivers/allegro/allegro_state.h"
#include "drivers/allegro/font_datafile.h"
#include "drivers/allegro/sound_allegro.h"
#include "glk/blorb/blorb.h"
#include "glk/core/settings.h"
#include "tests/drivers/allegro/sound_fixtures.h"
#include "tests/support/blorb_builder.h"

namespace {

TEST(AllegroWiring, WindowTitleNamesTheStoryFile) {
    const struct {
        const char *story;
        const char *title;
    } cases[] = {
        {nullptr, "vell"},
        {"", "vell"},
        {"story.ulx", "vell - story.ulx"},
        {"/home/ann/games/comet.gblorb", "vell - comet.gblorb"},
        {"games/", "vell"},
        {"odd\tname\x7f.ulx", "vell - odd?name?.ulx"},
    };
    for (const auto &c : cases) EXPECT_EQ(allegro_window_title(c.story), c.title) << (c.story ? c.story : "null");
}

// Runs in a directory without a font datafile.
class FontPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        char pattern[] = "/tmp/vell-font-places-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        here = std::filesystem::current_path();
        empty = pattern;
        std::filesystem::current_path(empty);
        unsetenv("GLKFONT");
        unsetenv("GLKDIR");
    }
    void TearDown() override {
        font_datafile_directories.clear();
        std::filesystem::current_path(here);
        std::filesystem::remove_all(empty);
        unsetenv("GLKFONT");
        unsetenv("GLKDIR");
        allegro_exit();
    }
    // Whether font_datafile_load finds a datafile, which it then lets go.
    static bool loads() {
        DATAFILE *datafile = font_datafile_load();
        if (datafile) unload_datafile(datafile);
        return datafile != nullptr;
    }
    std::filesystem::path here, empty;
    const std::string shipped = std::filesystem::path(VELL_FONT_DATAFILE).parent_path();
};

TEST_F(FontPlaces, TheShippedFontIsFoundInTheProgramsPlacesUnlessThePlayerNamedOne) {
    EXPECT_FALSE(loads());
    font_datafile_directories = {"/nonexistent", shipped};
    EXPECT_TRUE(loads());
    setenv("GLKDIR", "/nonexistent/", 1);
    EXPECT_TRUE(loads()) << "a settings directory without a font";
    setenv("GLKFONT", "font.dat", 1);
    EXPECT_FALSE(loads()) << "a font the player named is that font or none";
}

// What the sound backend saw of the driver: how often it was suspended and
// resumed, and whether the Allegro system and its window were there at the
// time.
struct backend_log {
    int suspends = 0, resumes = 0;
    bool system_at_suspend = false, window_at_suspend = false;
    bool system_at_resume = false, window_at_resume = false;
};
backend_log backend_seen;

void record_suspend() {
    backend_seen.suspends++;
    backend_seen.system_at_suspend = system_driver != nullptr;
    backend_seen.window_at_suspend = gfx_driver != nullptr;
}

void record_resume() {
    backend_seen.resumes++;
    backend_seen.system_at_resume = system_driver != nullptr;
    backend_seen.window_at_resume = gfx_driver != nullptr;
}

TEST(AllegroWiring, AFatalExitStopsTheProgramsSoundFirst) {
    sound_backend recording{};
    recording.suspend = record_suspend;
    recording.resume = record_resume;
    sound_set_backend(&recording);
    sound_setup_state = sound_setup_digital;
    backend_seen = {};
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
    allegro_driver.started = true;
    allegro_screen_driver.restore_for_exit();
    EXPECT_EQ(backend_seen.suspends, 1);
    EXPECT_TRUE(backend_seen.system_at_suspend);
    EXPECT_EQ(system_driver, nullptr);
    EXPECT_EQ(backend_seen.resumes, 0);
    sound_setup_state = sound_setup_none;
    sound_set_backend(nullptr);
}

// On the test's X server, through ALSA's null device: a looping sample
// sounds again after the window went away and came back, as around a shell
// escape.
TEST(AllegroWiringDisplay, TheProgramsSoundFollowsTheSystemDownAndUp) {
    setenv("ALSA_CONFIG_PATH", VELL_ALSA_NULL_CONF, 1);
    // The real backend, with what the driver's suspend and resume reach of
    // it recorded.
    static sound_backend recording = sound_allegro_backend;
    recording.suspend = [] {
        record_suspend();
        sound_allegro_backend.suspend();
    };
    recording.resume = [] {
        record_resume();
        sound_allegro_backend.resume();
    };
    backend_seen = {};
    screen_driver_install(&allegro_screen_driver);
    library_settings = library_settings_record{};
    allegro_screen_driver.screen_start(nullptr);

    static std::vector<uint8_t> file;
    std::vector<uint8_t> aiff = sound_fixtures::aiff_tone(1, 16, 8000, 800);
    BlorbBuilder b;
    b.resource("Snd ", 1, b.add("FORM", {aiff.begin() + 8, aiff.end()}));
    file = b.build();
    strid_t stream = glk_stream_open_memory(reinterpret_cast<char *>(file.data()), glui32(file.size()), filemode_Read, 0);
    ASSERT_EQ(set_resource_map(stream), 0u);
    sound_set_backend(&recording);
    schanid_t chan = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(chan, 1, glui32(-1), 0), 1u);
    ASSERT_TRUE(sample_is_playing(chan->loaded));

    allegro_screen_driver.screen_suspend();
    EXPECT_EQ(backend_seen.suspends, 1);
    EXPECT_TRUE(backend_seen.window_at_suspend);
    EXPECT_EQ(system_driver, nullptr);
    allegro_screen_driver.screen_resume();
    EXPECT_EQ(backend_seen.resumes, 1);
    EXPECT_TRUE(backend_seen.system_at_resume && backend_seen.window_at_resume);
    EXPECT_TRUE(sample_is_playing(chan->loaded));

    glk_schannel_destroy(chan);
    sound_shutdown();
}

}  // namespace
