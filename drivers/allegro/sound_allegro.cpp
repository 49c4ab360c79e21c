// Allegro behind the sound channels.  Sound is started on the first play;
// when no display has started Allegro, this starts it (and its timer) and
// ends it again at exit.  Without a sound device Allegro picks its silent
// driver: samples played once then end at once and modules play nothing.
//
// Each channel's sample is a play record: the converted sample, shared
// with the other channels playing the same resource, and a voice of its
// own, which stays the channel's until it lets go, so a channel can tell
// its own play's end from another channel's play of the same sample.
#include "drivers/allegro/sound_allegro.h"

#include <allegro.h>
#include <dlfcn.h>

#include <new>

#include "drivers/allegro/module_allegro_stream.h"
#include "drivers/allegro/module_player.h"
#include "drivers/allegro/sound_samples.h"
#include "glk/core/screen_driver.h"

struct sample_play {
    SAMPLE *sample;
    int voice;            // -1 when it has none
    uint32_t generation;  // of the sound system the voice belongs to
    bool looping;
};

namespace {

constexpr int centre_pan = 128;

bool sOwnsAllegro = false;
bool sSoundOn = false;
bool sMusicOn = false;
// Counts the times the sound system went down: voices of an earlier one
// are gone, and their numbers may belong to new plays.
uint32_t sGeneration = 0;

// ALSA reports every failure to open a device (eight lines without a sound
// card) on standard error, which is the player's terminal.  The program
// plays in silence then, so nothing of it is wanted there.  ALSA comes in
// with Allegro's driver plug-in, loaded when Allegro starts; when it has
// not come, there is nothing to quiet.  The handle is kept, so ALSA stays
// loaded with its handler set while Allegro stops and starts again.
using alsa_error_handler = void (*)(const char *, int, const char *, int, const char *, ...);

void ignore_alsa_message(const char *, int, const char *, int, const char *, ...) {}

void quiet_sound_library() {
    void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    using set_handler = int (*)(alsa_error_handler);
    auto set = reinterpret_cast<set_handler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(ignore_alsa_message);
}

int install_digital_sound() {
    quiet_sound_library();
    // No MIDI: nothing plays it, and probing a sequencer only makes noise.
    return install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
}

int32_t start_sound() {
    if (display_kind() != 1) {
        if (allegro_init() != 0) return 0;
        sOwnsAllegro = true;
        install_timer();
    }
    if (install_digital_sound() != 0) return 0;
    sSoundOn = true;
    return 1;
}

void start_music() {
    if (!sSoundOn) return;
    module_allegro_start();
    sMusicOn = true;
}

bool has_voice(const sample_play *play) {
    return sSoundOn && play->voice >= 0 && play->generation == sGeneration;
}

void let_go_of_voice(sample_play *play) {
    if (has_voice(play)) deallocate_voice(play->voice);
    play->voice = -1;
}

void *load_sample(const unsigned char *data, uint32_t length) {
    if (!sSoundOn) return nullptr;
    sample_play *play = new (std::nothrow) sample_play{nullptr, -1, 0, false};
    if (!play) return nullptr;
    play->sample = sound_sample_acquire(data, length, sound_samples_limit);
    if (play->sample) return play;
    delete play;
    return nullptr;
}

void set_voice(sample_play *play, int32_t level, int32_t loop) {
    play->looping = loop != 0;
    voice_set_volume(play->voice, level);
    voice_set_playmode(play->voice, play->looping ? PLAYMODE_LOOP : PLAYMODE_PLAY);
}

int32_t play(void *loaded, int32_t level, int32_t loop) {
    sample_play *play = static_cast<sample_play *>(loaded);
    let_go_of_voice(play);
    if (!sSoundOn) return 0;
    play->voice = allocate_voice(play->sample);
    if (play->voice < 0) return 0;
    play->generation = sGeneration;
    voice_set_pan(play->voice, centre_pan);
    voice_set_frequency(play->voice, play->sample->freq);
    set_voice(play, level, loop);
    voice_start(play->voice);
    return 1;
}

void adjust(void *loaded, int32_t level, int32_t loop) {
    sample_play *play = static_cast<sample_play *>(loaded);
    if (has_voice(play)) set_voice(play, level, loop);
}

void destroy(void *loaded) {
    sample_play *play = static_cast<sample_play *>(loaded);
    let_go_of_voice(play);
    sound_sample_release(play->sample);
    delete play;
}

void *load_module(const unsigned char *data, uint32_t length) {
    if (!sMusicOn) return nullptr;
    return module_load(data, length);
}

int32_t play_module(void *module, int32_t loop) {
    return module_play(static_cast<module_record *>(module), loop);
}

void destroy_module(void *module) { module_destroy(static_cast<module_record *>(module)); }

void refill() {
    if (sMusicOn) module_player_refill();
}

void stop_sound() {
    if (sMusicOn) module_allegro_stop();
    sMusicOn = false;
    if (sSoundOn) remove_sound();
    sSoundOn = false;
    sGeneration += 1;
    if (sOwnsAllegro) allegro_exit();
    sOwnsAllegro = false;
}

void suspend_sound() {
    if (sMusicOn) module_allegro_suspend();
    if (sSoundOn) remove_sound();
    sGeneration += 1;
}

// Samples lost their voices with the sound system; the next poll finds them
// ended.  When sound cannot start again, nothing new plays.
void resume_sound() {
    if (!sSoundOn) return;
    sSoundOn = install_digital_sound() == 0;
    if (sMusicOn) module_allegro_resume();
}

}  // namespace

// A looping voice never ends by itself; on the silent driver its position
// reads as ended from the start, so only a voice played once is asked.
int32_t sample_is_playing(const void *loaded) {
    const sample_play *play = static_cast<const sample_play *>(loaded);
    if (!has_voice(play)) return 0;
    return play->looping || voice_get_position(play->voice) >= 0;
}

namespace {

int32_t is_playing(void *loaded) { return sample_is_playing(loaded); }

}  // namespace

const sound_backend sound_allegro_backend = {
    start_sound, start_music, load_sample, play, adjust, is_playing, destroy,
    load_module, play_module, module_is_playing, module_set_volume, destroy_module,
    refill, stop_sound, suspend_sound, resume_sound,
};
