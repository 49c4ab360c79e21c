// Allegro behind the sound channels.  Sound is started on the first play;
// when no display has started Allegro, this starts it (and its timer) and
// ends it again at exit.  Without a sound device Allegro picks its silent
// driver: samples then end at once and modules play nothing.
#include "drivers/allegro/sound_allegro.h"

#include <allegro.h>

#include "drivers/allegro/aiff_sample.h"
#include "drivers/allegro/module_allegro_stream.h"
#include "drivers/allegro/module_player.h"
#include "glk/core/screen_driver.h"

namespace {

constexpr int allegro_voices = 256;
constexpr int centre_pan = 128;
constexpr int normal_pitch = 1000;

bool sOwnsAllegro = false;
bool sSoundOn = false;
bool sMusicOn = false;

int32_t start_sound() {
    if (display_kind() != 1) {
        if (allegro_init() != 0) return 0;
        sOwnsAllegro = true;
        install_timer();
    }
    // No MIDI: nothing plays it, and probing a sequencer only makes noise.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) return 0;
    sSoundOn = true;
    return 1;
}

void start_music() {
    if (!sSoundOn) return;
    module_allegro_start();
    sMusicOn = true;
}

void *load_sample(const unsigned char *data, uint32_t length) {
    if (!sSoundOn) return nullptr;
    return aiff_load(data, length);
}

int32_t play(void *sample, int32_t level, int32_t loop) {
    return play_sample(static_cast<SAMPLE *>(sample), level, centre_pan, normal_pitch, loop) >= 0;
}

void adjust(void *sample, int32_t level, int32_t loop) {
    adjust_sample(static_cast<SAMPLE *>(sample), level, centre_pan, normal_pitch, loop);
}

int32_t is_playing(void *sample) { return sample_is_playing(static_cast<SAMPLE *>(sample)); }

void destroy(void *sample) { destroy_sample(static_cast<SAMPLE *>(sample)); }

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
    if (sOwnsAllegro) allegro_exit();
    sOwnsAllegro = false;
}

void suspend_sound() {
    if (sMusicOn) module_allegro_suspend();
    if (sSoundOn) remove_sound();
}

// Samples lost their voices with the sound system; the next poll finds them
// ended.  When sound cannot start again, nothing new plays.
void resume_sound() {
    if (!sSoundOn) return;
    sSoundOn = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    if (sMusicOn) module_allegro_resume();
}

}  // namespace

int32_t sample_is_playing(SAMPLE *sample) {
    for (int voice = 0; voice < allegro_voices; ++voice)
        if (voice_check(voice) == sample) return 1;
    return 0;
}

const sound_backend sound_allegro_backend = {
    start_sound, start_music, load_sample, play, adjust, is_playing, destroy,
    load_module, play_module, module_is_playing, module_set_volume, destroy_module,
    refill, stop_sound, suspend_sound, resume_sound,
};
