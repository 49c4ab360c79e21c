// The graphics build's sound end to end: channels, the Allegro backend, the
// module player on an audio stream and its refill timer.  Each case runs in
// its own process under a virtual X server (Allegro needs a system driver)
// with an ALSA configuration of the test's own: the null device, or none,
// where Allegro has to fall back to its silent driver.
#include <allegro.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "drivers/allegro/sound_allegro.h"
#include "glk/blorb/blorb.h"
#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/dispatch/dispatch.h"
#include "glk/core/sound_steps.h"
#include "glk/windows/event_wait.h"
#include "tests/drivers/allegro/sound_fixtures.h"
#include "tests/glk/core/events_fakes.h"
#include "tests/support/blorb_builder.h"

namespace {

enum : glui32 { snd_sample = 1, snd_module = 2, snd_junk = 3, snd_no_channels = 4 };

// The channels' steps in the event wait and at exit, as the program installs them.
const sound_steps kChannelSound = {sound_poll, sound_shutdown};

void start(const char *alsa_config) {
    std::string path = std::string(VELL_SOURCE_DIR) + "/tests/drivers/allegro/" + alsa_config;
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    event_fakes_reset();
    static std::vector<uint8_t> file;
    std::vector<uint8_t> aiff = sound_fixtures::aiff_tone(1, 16, 8000, 800);  // 0.1 s
    BlorbBuilder b;
    b.resource("Snd ", snd_sample, b.add("FORM", {aiff.begin() + 8, aiff.end()}));
    b.resource("Snd ", snd_module, b.add("MOD ", sound_fixtures::module()));
    b.resource("Snd ", snd_junk, b.add("MOD ", std::vector<uint8_t>(600, 0x5A)));
    b.resource("Snd ", snd_no_channels, b.add("MOD ", sound_fixtures::xm(0, {1, 0})));
    file = b.build();
    strid_t stream = glk_stream_open_memory(reinterpret_cast<char *>(file.data()),
                                            glui32(file.size()), filemode_Read, 0);
    ASSERT_EQ(set_resource_map(stream), 0u);
    sound_set_backend(&sound_allegro_backend);
    sound_steps_install(&kChannelSound);
}

// Polls as the event wait does until a SoundNotify arrives or five seconds
// have passed.
event_t wait_for_notify() {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    event_t ev{};
    while (std::chrono::steady_clock::now() < give_up) {
        glk_select_poll(&ev);
        if (ev.type == evtype_SoundNotify) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ev;
}

std::string message() { return std::string(message_line.text, message_line.length); }

bool sample_sounds(schanid_t chan) { return sample_is_playing(chan->loaded); }

// What the process writes on standard output and standard error while
// `run` runs.
template <typename Run>
std::string terminal_output(Run run) {
    char path[] = "/tmp/vell-sound-terminal-XXXXXX";
    int file = mkstemp(path);
    std::fflush(nullptr);
    int out = dup(1), err = dup(2);
    dup2(file, 1);
    dup2(file, 2);
    run();
    std::fflush(nullptr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

TEST(SoundDevice, PlaysThroughTheAlsaNullDevice) {
    start("alsa_null.conf");
    schanid_t ch = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, 2, 7), 1u);
    EXPECT_EQ(message(), "");
    ASSERT_NE(digi_driver, nullptr);
    EXPECT_EQ(digi_driver->id, DIGI_ALSA);
    EXPECT_TRUE(sample_sounds(ch));
    event_t ev = wait_for_notify();
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.val1, snd_sample);
    EXPECT_EQ(ev.val2, 7u);

    // Two channels on one sample: each has its own voice, so the one played
    // once ends and reports while the looping one sounds on.
    schanid_t other = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(other, snd_sample, glui32(-1), 0), 1u);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, 1, 11), 1u);
    ev = wait_for_notify();
    EXPECT_EQ(ev.val2, 11u);
    EXPECT_TRUE(sample_sounds(other));
    glk_schannel_destroy(other);

    ASSERT_EQ(glk_schannel_play_ext(ch, snd_module, 1, 8), 1u);
    glk_schannel_set_volume(ch, 0x8000);
    ev = wait_for_notify();
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.val2, 8u);

    // Looping music goes on with only the timer refilling it.
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_module, glui32(-1), 9), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    event_t none{};
    glk_select_poll(&none);
    EXPECT_EQ(none.type, evtype_None);
    EXPECT_EQ(glk_schannel_play(ch, snd_junk), 0u) << "data libxmp cannot read";
    EXPECT_EQ(ch->loaded, nullptr);

    // Around a shell escape: the sound system goes down and comes back; the
    // looping sample sounds again and the music still ends and reports.
    schanid_t background = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(background, snd_sample, glui32(-1), 0), 1u);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_module, 1, 10), 1u);
    sound_suspend();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sound_resume();
    EXPECT_TRUE(sample_sounds(background));
    ev = wait_for_notify();
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.val2, 10u);
    glk_schannel_destroy(background);
    glk_schannel_destroy(ch);
    sound_shutdown();
}

// The silent driver sounds nothing: a sound played once ends at the next
// poll, a looping one plays on until it is stopped.
TEST(SoundDevice, WithoutADeviceOnlyLoopingSoundsPlayOn) {
    start("alsa_no_device.conf");
    schanid_t ch = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, 1, 5), 1u);
    EXPECT_EQ(message(), "") << "the silent driver is no failure";
    ASSERT_NE(digi_driver, nullptr);
    EXPECT_EQ(digi_driver->id, DIGI_NONE);
    event_t ev{};
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.val2, 5u);

    schanid_t music = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, glui32(-1), 6), 1u);
    ASSERT_EQ(glk_schannel_play_ext(music, snd_module, glui32(-1), 7), 1u);
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        glk_select_poll(&ev);
        EXPECT_EQ(ev.type, evtype_None) << "poll " << i;
    }
    EXPECT_NE(ch->loaded, nullptr);
    EXPECT_NE(music->loaded, nullptr);
    glk_schannel_stop(ch);
    glk_schannel_stop(music);
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_None);

    ASSERT_EQ(glk_schannel_play_ext(music, snd_module, 1, 8), 1u);
    glk_select_poll(&ev);
    EXPECT_EQ(ev.val2, 8u);
    glk_schannel_destroy(music);
    glk_schannel_destroy(ch);
    sound_shutdown();
}

// Without a sound card ALSA writes a line for every device it fails to
// open; none of it reaches the player's terminal.
TEST(SoundDevice, NothingOfTheSoundLibraryReachesTheTerminal) {
    start("alsa_no_device.conf");
    schanid_t ch = glk_schannel_create(0);
    glui32 played = 0;
    std::string written = terminal_output([&] {
        played = glk_schannel_play_ext(ch, snd_sample, 1, 0);
        glk_schannel_destroy(ch);
        sound_shutdown();
    });
    EXPECT_EQ(played, 1u);
    EXPECT_EQ(written, "");
}

// A module with no channels made libxmp's player spin in the refill, under
// the player's lock, whenever a sound device took the stream.  It is
// refused before it plays, and sound goes on.
TEST(SoundDevice, AModuleWithNoChannelsIsRefusedAndSoundGoesOn) {
    start("alsa_null.conf");
    schanid_t ch = glk_schannel_create(0);
    EXPECT_EQ(glk_schannel_play_ext(ch, snd_no_channels, 1, 3), 0u);
    EXPECT_EQ(ch->loaded, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // timer refills
    event_t ev{};
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_None);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_module, 1, 4), 1u);
    ev = wait_for_notify();
    EXPECT_EQ(ev.val2, 4u);
    glk_schannel_destroy(ch);
    sound_shutdown();
}

}  // namespace
