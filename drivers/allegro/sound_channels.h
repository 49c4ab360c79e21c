// Sound channels of the graphics build: the channel records and their list,
// the set-up state, the poll that replays and reports finished sounds, and
// the backend table through which every sample and module is played.
#pragma once

#include <cstdint>

#include "glk/glk.h"

enum : int32_t {
    sound_loaded_nothing = 0,
    sound_loaded_sample = 1,
    sound_loaded_module = 3,
};

struct sound_channel_record {
    glui32 rock;
    int32_t repeats_left;   // of the last play; -1 plays for ever
    glui32 notify;          // of the last play; 0 = no SoundNotify
    glui32 sound;           // resource number of the last play
    void *loaded;           // the backend's sample or module, or null
    glui32 volume;          // 0x10000 = full
    dispatch_rock disprock;
    int32_t loaded_kind;    // sound_loaded_*
    sound_channel_record *newer, *older;
};

// Where a channel keeps its dispatch rock, for the object registry.
dispatch_rock *schannel_dispatch_rock(schanid_t chan);

// Every channel, newest first.
extern sound_channel_record *sound_channel_list;

enum : int32_t {
    sound_setup_none = 0,
    sound_setup_digital = 1,  // digital sound started (or tried and failed)
    sound_setup_music = 2,    // the module player too
};
// Only grows: nothing takes sound down before the program ends.
extern int32_t sound_setup_state;

// What plays the sounds.  Levels are 0-255; every call comes from the
// program's thread.
struct sound_backend {
    // Starts digital sound, and the graphics library first when no display
    // runs it; 0 when sound could not start.
    int32_t (*start)();
    // Starts the module player.
    void (*start_music)();
    // A sample made from AIFF data, or null for data that are refused.
    void *(*sample_load)(const unsigned char *data, uint32_t length);
    // Starts the sample; 0 when no voice takes it.
    int32_t (*sample_play)(void *sample, int32_t level, int32_t loop);
    void (*sample_adjust)(void *sample, int32_t level, int32_t loop);
    int32_t (*sample_is_playing)(void *sample);
    void (*sample_destroy)(void *sample);
    // A module made from tracker data, or null for data the player cannot read.
    void *(*module_load)(const unsigned char *data, uint32_t length);
    // Hands the module to the one player; 0 when it cannot start.
    int32_t (*module_play)(void *module, int32_t loop);
    // Whether the player still plays (whichever module it holds).
    int32_t (*module_is_playing)();
    void (*module_set_volume)(int32_t level);
    void (*module_destroy)(void *module);
    // Feeds the music stream.
    void (*refill)();
    // Takes sound down at exit.
    void (*stop)();
    // Around a shell escape: takes the sound system down with the music's
    // place kept, and starts it again.
    void (*suspend)();
    void (*resume)();
};

// The program installs its backend at start-up; without one every play
// answers 0, as with sound switched off.
void sound_set_backend(const sound_backend *backend);
const sound_backend *sound_current_backend();

// A Glk volume (0x10000 = full) as a 0-255 level: shifted right by 8 and
// held at 255, so no volume overflows what the players take.
int32_t sound_volume_level(glui32 volume);

// Destroys what the channel has loaded; it then has nothing loaded.
void sound_channel_unload(sound_channel_record *chan);

// Replays finished sounds that have repeats left and reports the end of
// one sound with a SoundNotify event: 1 when it stored that event.
int32_t sound_poll();
// Gestalt SoundMusic: modules play.
int32_t sound_music_supported();
// Takes sound down at exit when it was ever set up.
void sound_shutdown();
// Before and after a shell escape, which shuts the graphics library down:
// music stops and goes on from its place afterwards; samples stay loaded,
// and those that were sounding start again from their beginning.
void sound_suspend();
void sound_resume();
