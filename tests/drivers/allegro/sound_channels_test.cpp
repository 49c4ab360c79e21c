// The sound channels against a fake backend whose samples and module player
// the tests finish by hand, with the real event wait and window system (fake
// screen and clock) and a Blorb resource map in memory.
#include "drivers/allegro/sound_channels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "glk/blorb/blorb.h"
#include "glk/core/chars.h"
#include "glk/core/event.h"
#include "glk/core/fileref.h"
#include "glk/core/stream_record.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/dispatch/dispatch.h"
#include "glk/core/sound_steps.h"
#include "glk/windows/event_wait.h"
#include "glk/windows/windows.h"
#include "tests/drivers/allegro/sound_fixtures.h"
#include "tests/glk/core/events_fakes.h"
#include "tests/support/blorb_builder.h"
#include "tests/support/fake_screen.h"
#include "tests/support/glk_objects.h"

// No windows exist in these tests.
namespace {

// The sound numbers under which install_resource_map stores its four Snd chunks; the two refused
// ones hold data that fake_sample_load or fake_module_load turns down.
enum : glui32 { snd_sample = 3, snd_module = 5, snd_refused_sample = 7, snd_refused_module = 9 };

// One loaded sample; tests clear playing by hand to make it end, since fake_sample_is_playing only
// reports this flag, and level and loop stay -1 until a play succeeds.
struct fake_sample {
    bool playing = false;
    int plays = 0;
    int32_t level = -1, loop = -1;
};

struct fake_module {
    int plays = 0;
};

// Everything the fake backend records or answers; SetUp puts it back to these defaults before each
// test, so counts start at zero and start_answer and play_answer start at 1, meaning success.
struct fake_backend_state {
    int32_t start_answer = 1, play_answer = 1;
    int starts = 0, music_starts = 0, refills = 0, stops = 0, suspends = 0, resumes = 0;
    // Raised by each load and lowered by each destroy, so TearDown's check for zero shows a sample
    // or module that was never destroyed.
    int live_samples = 0, live_modules = 0;
    // Kept so fake_suspend can stop every sample still loaded.
    std::set<fake_sample *> samples;  // the live ones
    fake_sample *last_sample = nullptr;
    fake_module *last_module = nullptr;
    // Set by each fake_module_play, so a second module takes the player from the first, and
    // cleared when the module in it is destroyed.
    fake_module *player = nullptr;  // the module in the one player
    bool player_playing = false;
    int32_t player_level = -1, player_loop = -1;
    // The arguments of the last fake_sample_adjust, whichever sample it was called for.
    int32_t adjusted_level = -1, adjusted_loop = -1;
};
// A global because the backend is a table of plain functions with no context pointer.
fake_backend_state sFake;

int32_t fake_start() {
    sFake.starts++;
    return sFake.start_answer;
}
void fake_start_music() { sFake.music_starts++; }
// Data under 54 bytes is refused with a null handle; the snd_refused_sample chunk is only four
// bytes, so it never counts as live.
void *fake_sample_load(const unsigned char *, uint32_t length) {
    if (length < 54) return nullptr;
    sFake.live_samples++;
    sFake.last_sample = new fake_sample;
    sFake.samples.insert(sFake.last_sample);
    return sFake.last_sample;
}
// With play_answer at 0 the sample is left untouched and 0 comes back, as when no voice is free.
int32_t fake_sample_play(void *sample, int32_t level, int32_t loop) {
    fake_sample *s = static_cast<fake_sample *>(sample);
    if (!sFake.play_answer) return 0;
    s->playing = true;
    s->plays++;
    s->level = level;
    s->loop = loop;
    return 1;
}
// Only the last level and loop are kept; the sample is ignored.
void fake_sample_adjust(void *sample, int32_t level, int32_t loop) {
    (void)sample;
    sFake.adjusted_level = level;
    sFake.adjusted_loop = loop;
}
int32_t fake_sample_is_playing(void *sample) { return static_cast<fake_sample *>(sample)->playing; }
void fake_sample_destroy(void *sample) {
    sFake.live_samples--;
    sFake.samples.erase(static_cast<fake_sample *>(sample));
    if (sFake.last_sample == sample) sFake.last_sample = nullptr;
    delete static_cast<fake_sample *>(sample);
}
// Data starting with 'J' is refused, which is how snd_refused_module's chunk fails; the first byte
// is read without a length check.
void *fake_module_load(const unsigned char *data, uint32_t) {
    if (data[0] == 'J') return nullptr;
    sFake.live_modules++;
    return sFake.last_module = new fake_module;
}
// Takes over the one player whatever it held, without stopping or destroying the module that was
// there.
int32_t fake_module_play(void *module, int32_t loop) {
    sFake.player = static_cast<fake_module *>(module);
    sFake.player->plays++;
    sFake.player_playing = true;
    sFake.player_loop = loop;
    return 1;
}
int32_t fake_module_is_playing() { return sFake.player_playing; }
void fake_module_set_volume(int32_t level) { sFake.player_level = level; }
// Destroying the module in the player also silences the player, so a later fake_module_is_playing
// answers 0.
void fake_module_destroy(void *module) {
    sFake.live_modules--;
    if (sFake.player == module) {
        sFake.player = nullptr;
        sFake.player_playing = false;
    }
    if (sFake.last_module == module) sFake.last_module = nullptr;
    delete static_cast<fake_module *>(module);
}
void fake_refill() { sFake.refills++; }
void fake_stop() { sFake.stops++; }
// The sound system goes down: every voice stops.
void fake_suspend() {
    sFake.suspends++;
    // Only samples stop; player_playing is left as it was.
    for (fake_sample *s : sFake.samples) s->playing = false;
}
void fake_resume() { sFake.resumes++; }

// Positional initialization, so the order here must match the field order of sound_backend.
const sound_backend sFakeBackend = {
    fake_start,         fake_start_music,       fake_sample_load,   fake_sample_play,
    fake_sample_adjust, fake_sample_is_playing, fake_sample_destroy, fake_module_load,
    fake_module_play,   fake_module_is_playing, fake_module_set_volume, fake_module_destroy,
    fake_refill,        fake_stop,              fake_suspend,       fake_resume,
};

// The channels' steps in the event wait and at exit, as the program installs them.
const sound_steps kChannelSound = {sound_poll, sound_shutdown};

// The story's container: two sounds that load and two the backend refuses.
void install_resource_map() {
    // Static so the container bytes outlive this call, because the memory stream reads them for as
    // long as the map is installed.
    static std::vector<uint8_t> file;
    // The map is built once; later SetUp calls keep the first one.
    if (get_resource_map()) return;
    // Ten mono 8-bit frames at 8000 Hz: a 54-byte header plus 10 points, 64 bytes.
    std::vector<uint8_t> aiff = sound_fixtures::aiff_tone(1, 8, 8000, 10);
    BlorbBuilder b;
    // The first 8 bytes, the FORM id and its length, are dropped, so the chunk's body begins at
    // the AIFF form type.
    b.resource("Snd ", snd_sample, b.add("FORM", {aiff.begin() + 8, aiff.end()}));
    b.resource("Snd ", snd_module, b.add("MOD ", sound_fixtures::module()));
    b.resource("Snd ", snd_refused_sample, b.add("FORM", {'A', 'I', 'F', 'F'}));
    b.resource("Snd ", snd_refused_module, b.add("MOD ", {'J', 'U', 'N', 'K'}));
    file = b.build();
    strid_t stream = glk_stream_open_memory(reinterpret_cast<char *>(file.data()),
                                            glui32(file.size()), filemode_Read, 0);
    // ASSERT in a void function returns at once on failure, leaving no map.
    ASSERT_EQ(set_resource_map(stream), 0u);
}

// The objects as the dispatch layer finds them: the window system's, the
// core's streams and file references, and these channels.
void install_objects() {
    static glk_function_table functions{};
    install_glk_objects(&functions, {glk_window_iterate, window_dispatch_rock, glk_schannel_iterate,
                                     schannel_dispatch_rock});
}

class SoundChannels : public ::testing::Test {
protected:
    void SetUp() override {
        event_fakes_reset();
        char_tables_init();
        windows_init();
        install_objects();
        install_resource_map();
        // Reset after install_resource_map and before the backend is installed, so nothing done
        // during setup lands in the record.
        sFake = fake_backend_state{};
        sound_set_backend(&sFakeBackend);
        // Without this a test would find sound already set up by an earlier test, and fake_start
        // would not be called again.
        sound_setup_state = sound_setup_none;
        sound_steps_install(&kChannelSound);
    }
    void TearDown() override {
        while (sound_channel_list) glk_schannel_destroy(sound_channel_list);
        EXPECT_EQ(sFake.live_samples, 0) << "a sample leaked";
        EXPECT_EQ(sFake.live_modules, 0) << "a module leaked";
        // Removed so the event wait no longer calls sound_poll once the fixture is gone.
        sound_steps_install(nullptr);
        if (root_window) glk_window_close(root_window, nullptr);
        // Clears the registry so the callbacks of the registry test are not called by later tests.
        dispatch_set_object_registry(nullptr, nullptr);
    }

    static event_t poll() {
        // Filled with 99s so a poll that writes nothing fails the evtype_None checks.
        event_t ev{99, nullptr, 99, 99};
        glk_select_poll(&ev);
        return ev;
    }
    // Built from length because the message line is read as a counted buffer.
    static std::string message() { return std::string(message_line.text, message_line.length); }
};

TEST_F(SoundChannels, RepeatsThreeSoundThreeTimesThenNotifyOnce) {
    schanid_t ch = glk_schannel_create(0);
    // Three repeats reach the backend as loop 0 each time; the channel replays the sample itself
    // from the poll.
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, 3, 77), 1u);
    fake_sample *s = sFake.last_sample;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->loop, 0);
    // Plays 2 and 3 come from the poll after the sample is stopped by hand; neither reports
    // anything.
    for (int play = 2; play <= 3; ++play) {
        s->playing = false;
        EXPECT_EQ(poll().type, evtype_None);
        EXPECT_EQ(s->plays, play);
        EXPECT_TRUE(s->playing);
        EXPECT_EQ(s->loop, 0);
    }
    // The last play ends while the event wait has no key: reported at once.
    fake_screen().on_key_wait = [s](int32_t) { s->playing = false; };
    event_t ev{};
    glk_select(&ev);
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.win, nullptr);
    EXPECT_EQ(ev.val1, snd_sample);
    EXPECT_EQ(ev.val2, 77u);
    // The notification is given only after the sample is destroyed, so nothing stays loaded.
    EXPECT_EQ(sFake.live_samples, 0);
    // Reported once only; the next poll finds nothing.
    EXPECT_EQ(poll().type, evtype_None);
}

TEST_F(SoundChannels, RepeatsZeroSilencesTheChannelAndAnswersOne) {
    schanid_t ch = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, 1, 5), 1u);
    // Zero repeats destroys the loaded sample and answers 1, and gives no notification.
    EXPECT_EQ(glk_schannel_play_ext(ch, snd_sample, 0, 5), 1u);
    EXPECT_EQ(sFake.live_samples, 0);
    EXPECT_EQ(poll().type, evtype_None);
}

TEST_F(SoundChannels, StoppingOrDestroyingAPlayingChannelGivesNoEvent) {
    schanid_t music = glk_schannel_create(0);
    schanid_t effects = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(music, snd_module, 1, 11), 1u);
    ASSERT_EQ(glk_schannel_play_ext(effects, snd_sample, 1, 12), 1u);
    glk_schannel_stop(music);
    glk_schannel_destroy(effects);
    EXPECT_EQ(sFake.live_modules, 0);
    EXPECT_EQ(sFake.live_samples, 0);
    EXPECT_EQ(poll().type, evtype_None);
    // After effects is destroyed, music is the only channel left and stopping did not remove it.
    EXPECT_EQ(glk_schannel_iterate(nullptr, nullptr), music);
}

// Both ended before the poll: the newer reports first, the older is kept
// for the next poll rather than dropped.
TEST_F(SoundChannels, TwoChannelsEndingTogetherNotifyInSuccessivePolls) {
    schanid_t older = glk_schannel_create(0);
    schanid_t newer = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(older, snd_sample, 1, 21), 1u);
    fake_sample *first = sFake.last_sample;
    ASSERT_EQ(glk_schannel_play_ext(newer, snd_sample, 1, 22), 1u);
    first->playing = false;
    sFake.last_sample->playing = false;
    // Channels are kept newest first, so the newer one is found first.
    EXPECT_EQ(poll().val2, 22u);
    // The older sample stays loaded until its own notification is given.
    EXPECT_EQ(sFake.live_samples, 1);
    event_t ev = poll();
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.val2, 21u);
    EXPECT_EQ(poll().type, evtype_None);
}

// A key read in the same timer pass in which a sound ends must not
// overwrite the notification.  Needs the event wait to poll sound only in
// passes that read no key, and not to fire the timer over a notification.
TEST_F(SoundChannels, AKeyAndAnEndingSoundInOneTimerPassBothArrive) {
    glk_request_timer_events(1000);
    // Passing null uses up the due timer event without reading it.
    glk_select_poll(nullptr);  // the first timer event is due at once: use it up
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    glk_request_char_event(win);  // the key completes it
    schanid_t ch = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, 1, 31), 1u);
    sFake.last_sample->playing = false;
    // The key is queued after the sample has ended, so both are ready in the same pass.
    fake_screen_push_key('k');
    event_t ev{};
    glk_select(&ev);
    EXPECT_EQ(ev.type, evtype_CharInput);
    // The sound notification waited through the key event and is given by the next select.
    glk_select(&ev);
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.val2, 31u);
}

TEST_F(SoundChannels, ChannelsIterateNewestFirstAndAreRegistered) {
    // Static because the registry callbacks are lambdas with no captures, so they can only reach
    // the log through a static.
    static std::vector<std::string> registry_log;
    registry_log.clear();
    dispatch_set_object_registry(
        [](void *, glui32 objclass) {
            dispatch_rock rock;
            rock.ptr = nullptr;
            // The resource map's stream also passes through here; it gets an empty rock and is not
            // logged.
            if (objclass != object_class_Schannel) return rock;  // the map's stream
            registry_log.push_back("register " + std::to_string(objclass));
            // The rock is the log length, so b, the second channel, gets 2, as its unregister
            // entry shows.
            rock.num = glui32(registry_log.size());
            return rock;
        },
        [](void *, glui32 objclass, dispatch_rock rock) {
            registry_log.push_back("unregister " + std::to_string(objclass) + " rock " +
                                   std::to_string(rock.num));
        });
    schanid_t a = glk_schannel_create(10);
    schanid_t b = glk_schannel_create(20);
    schanid_t c = glk_schannel_create(30);
    glui32 rock = 99;
    EXPECT_EQ(glk_schannel_iterate(nullptr, &rock), c);
    EXPECT_EQ(rock, 30u);
    EXPECT_EQ(glk_schannel_iterate(c, &rock), b);
    EXPECT_EQ(glk_schannel_iterate(b, &rock), a);
    EXPECT_EQ(rock, 10u);
    EXPECT_EQ(glk_schannel_iterate(a, &rock), nullptr);
    // Past the last channel the rock is written as 0.
    EXPECT_EQ(rock, 0u);
    EXPECT_EQ(glk_schannel_get_rock(b), 20u);

    glk_schannel_destroy(b);
    EXPECT_EQ(glk_schannel_iterate(c, nullptr), a);
    // Object class 3 is the channel class here; only b's destroy unregisters, since the other
    // channels are still alive at this point.
    EXPECT_EQ(registry_log, (std::vector<std::string>{"register 3", "register 3", "register 3",
                                                      "unregister 3 rock 2"}));
}

TEST_F(SoundChannels, NullChannelsAreReportedByName) {
    struct {
        std::function<glui32()> call;
        const char *message;
    } cases[] = {
        {[] { return glk_schannel_get_rock(nullptr); }, "schannel_get_rock: invalid id."},
        {[] { glk_schannel_stop(nullptr); return glui32(0); }, "schannel_stop: invalid id."},
        {[] { glk_schannel_set_volume(nullptr, 5); return glui32(0); }, "schannel_set_volume: invalid id."},
        {[] { return glk_schannel_play(nullptr, snd_sample); }, "schannel_play: bad schannel"},
        {[] { return glk_schannel_play_ext(nullptr, snd_sample, 1, 1); }, "schannel_play: bad schannel"},
    };
    for (const auto &c : cases) {
        // Clears the message line so each case checks only its own message.
        message_set(nullptr);
        EXPECT_EQ(c.call(), 0u) << c.message;
        EXPECT_EQ(message(), std::string("Glk library error: ") + c.message);
    }
    message_set(nullptr);
    // A null destroy and a load hint write no message.
    glk_schannel_destroy(nullptr);
    glk_sound_load_hint(snd_sample, 1);
    EXPECT_EQ(message(), "");
}

TEST_F(SoundChannels, VolumesBecomeLevelsThePlayersTake) {
    struct {
        glui32 volume;
        int32_t level;
    } cases[] = {
        {0, 0}, {0xFF, 0}, {0x8000, 128}, {0xFFFF, 255}, {0x10000, 255},
        {0x20000, 255}, {0x7FFFFFFF, 255}, {0xFFFFFFFF, 255},
    };
    schanid_t sample = glk_schannel_create(0);
    schanid_t music = glk_schannel_create(0);
    // A looping play, so each adjust passes loop 1.
    ASSERT_EQ(glk_schannel_play_ext(sample, snd_sample, glui32(-1), 0), 1u);
    ASSERT_EQ(glk_schannel_play(music, snd_module), 1u);
    for (const auto &c : cases) {
        glk_schannel_set_volume(sample, c.volume);
        glk_schannel_set_volume(music, c.volume);
        EXPECT_EQ(sFake.adjusted_level, c.level) << std::hex << c.volume;
        EXPECT_EQ(sFake.adjusted_loop, 1);
        EXPECT_EQ(sFake.player_level, c.level) << std::hex << c.volume;
    }
    // A new play starts at the channel's stored volume.
    glk_schannel_set_volume(sample, 0x4000);
    ASSERT_EQ(glk_schannel_play(sample, snd_sample), 1u);
    // 0x4000 / 256 is 64, stored on the channel and used by the new play.
    EXPECT_EQ(sFake.last_sample->level, 64);
}

TEST_F(SoundChannels, SoundIsSetUpOnFirstUseAndOnlyOnce) {
    // The start fails; the play still answers 1 after reporting the failure.
    sFake.start_answer = 0;
    schanid_t ch = glk_schannel_create(0);
    EXPECT_EQ(glk_schannel_play(ch, snd_sample), 1u);
    EXPECT_EQ(message(), "Glk library error: Can't install sound");
    // The state moves on even though the start failed, so the second play does not try again.
    EXPECT_EQ(sound_setup_state, sound_setup_digital);
    message_set(nullptr);
    glk_schannel_play(ch, snd_sample);
    EXPECT_EQ(sFake.starts, 1);
    EXPECT_EQ(message(), "");

    // The first module play starts music once; the second finds it already started.
    EXPECT_EQ(glk_schannel_play(ch, snd_module), 1u);
    EXPECT_EQ(glk_schannel_play(ch, snd_module), 1u);
    EXPECT_EQ(sFake.music_starts, 1);
    EXPECT_EQ(sound_setup_state, sound_setup_music);
    poll();
    // With music set up, each poll refills the player once.
    EXPECT_EQ(sFake.refills, 1);

    sound_shutdown();
    EXPECT_EQ(sFake.stops, 1);
}

TEST_F(SoundChannels, PlaysThatCannotStartAnswerZeroWithNothingLoaded) {
    schanid_t ch = glk_schannel_create(0);
    // With sound turned off, a play answers 0 before the backend is started.
    library_settings.sound = 0;
    EXPECT_EQ(glk_schannel_play(ch, snd_sample), 0u);
    EXPECT_EQ(sFake.starts, 0);
    library_settings.sound = 1;

    EXPECT_EQ(glk_schannel_play(ch, snd_refused_sample), 0u);
    EXPECT_EQ(glk_schannel_play(ch, snd_refused_module), 0u);
    sFake.play_answer = 0;  // no voice free
    EXPECT_EQ(glk_schannel_play(ch, snd_sample), 0u);
    // A failed play leaves no sample or module loaded.
    EXPECT_EQ(sFake.live_samples + sFake.live_modules, 0);

    // A sound the container lacks: the Blorb layer's message, then a key.
    fake_screen_push_key(' ');
    EXPECT_EQ(glk_schannel_play(ch, 42), 0u);
    EXPECT_EQ(message(), "Blorb Layer: chunk not found");
    // The message waited for a key and used it up.
    EXPECT_TRUE(fake_screen().keys.empty());
    EXPECT_EQ(poll().type, evtype_None);
}

// A shell escape takes every voice away: samples that were sounding start
// again afterwards, one that had already ended is left for the poll.
TEST_F(SoundChannels, SamplesSoundingAtAShellEscapeStartAgainAfterIt) {
    // Before sound is set up, suspending and resuming reach the backend not at all.
    sound_suspend();
    sound_resume();
    EXPECT_EQ(sFake.suspends + sFake.resumes, 0) << "nothing to do before sound is set up";

    schanid_t ended = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(ended, snd_sample, 1, 51), 1u);
    // This sample has already ended before the escape.
    sFake.last_sample->playing = false;
    schanid_t looping = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(looping, snd_sample, glui32(-1), 52), 1u);
    fake_sample *background = sFake.last_sample;
    sound_suspend();
    EXPECT_FALSE(background->playing);
    sound_resume();
    EXPECT_EQ(sFake.suspends, 1);
    EXPECT_EQ(sFake.resumes, 1);
    // Only the sample still sounding at the suspend is played again, with its loop flag of 1.
    EXPECT_TRUE(background->playing);
    EXPECT_EQ(background->plays, 2);
    EXPECT_EQ(background->loop, 1);
    // The ended one reports at the next poll once sound is back.
    EXPECT_EQ(poll().val2, 51u);
    EXPECT_EQ(poll().type, evtype_None);
}

TEST_F(SoundChannels, LoopingSoundsNeverEndInThePoll) {
    schanid_t ch = glk_schannel_create(0);
    // Repeats of -1 reach the sample backend as loop 1 and reach the module player in the same
    // way.
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_sample, glui32(-1), 3), 1u);
    EXPECT_EQ(sFake.last_sample->loop, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poll().type, evtype_None);
    // The poll never replays a looping sound itself.
    EXPECT_EQ(sFake.last_sample->plays, 1);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_module, glui32(-1), 3), 1u);
    EXPECT_EQ(sFake.player_loop, 1);
}

// The one module player: a module that the player gave up for another
// channel's counts as ended once that one ends; music chained on its
// SoundNotify plays on.
TEST_F(SoundChannels, MusicChainedOnSoundNotifyNeverStalls) {
    schanid_t ch = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(ch, snd_module, 1, 41), 1u);
    for (int round = 0; round < 3; ++round) {
        // Ends the module by hand; each round the poll reports it and destroys it before the
        // chained play loads it again.
        sFake.player_playing = false;
        event_t ev = poll();
        ASSERT_EQ(ev.type, evtype_SoundNotify) << round;
        EXPECT_EQ(ev.val1, snd_module);
        EXPECT_EQ(sFake.live_modules, 0);
        ASSERT_EQ(glk_schannel_play_ext(ch, snd_module, 1, 41), 1u);
        EXPECT_TRUE(sFake.player_playing);
    }

    schanid_t other = glk_schannel_create(0);
    ASSERT_EQ(glk_schannel_play_ext(other, snd_module, 2, 42), 1u);
    // ch's module lost the player to other's, yet ch reports nothing while the player is busy.
    EXPECT_EQ(poll().type, evtype_None) << "the player is busy with the other module";
    sFake.player_playing = false;
    // other has two repeats, so its first end replays its module and gives no event.
    EXPECT_EQ(poll().type, evtype_None) << "the newer replays";
    EXPECT_EQ(sFake.player->plays, 2);
    sFake.player_playing = false;
    // other reports first once its last play ends, then ch's module counts as ended too.
    EXPECT_EQ(poll().val2, 42u);
    EXPECT_EQ(poll().val2, 41u);
}

}  // namespace
