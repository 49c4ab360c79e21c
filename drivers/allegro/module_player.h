// The tracker-module player: modules read from memory by libxmp and
// rendered into a stream of buffers that an output (the graphics build's
// audio stream, or a test's) hands out.  There is one player: playing a
// module replaces the one it held.  The stream is refilled by
// module_player_refill, which the sound poll and a timer on another thread
// both call, so the player's state is guarded by one lock.
#pragma once

#include <cstdint>

// Where rendered sound goes: buffers of `frames` stereo frames of unsigned
// 16-bit samples at `rate` frames per second.  The player calls these with
// its lock held.
struct module_output {
    int32_t rate;
    int32_t frames;
    // Starts the stream: how many filled buffers it holds before they
    // sound, or 0 when it cannot play (no sound device).
    int32_t (*open)();
    // A buffer free to fill, or null while every buffer is full.
    void *(*next_buffer)();
    // Hands the buffer from next_buffer back, filled.
    void (*buffer_filled)();
    void (*close)();
};

struct module_record;

// Most buffers one refill fills, and most ticks of the module one buffer
// may take (a tick is a few hundredths of a second of sound, a buffer a
// few ticks), so a refill always ends: a module that needs more has
// ended.
constexpr int32_t module_refill_limit = 8;
constexpr int32_t module_tick_limit = 256;

// Sets the player up over `output`, which lives for the run.
void module_player_install(const module_output *output);
// A module read from `length` bytes, or null when libxmp cannot read them
// or the song is one the player cannot walk (module_fits_player).
module_record *module_load(const void *data, uint32_t length);
// Plays the module from its start, once or looping for ever; 0 when the
// player cannot start it.  Without a sound device nothing renders: a
// module played once has ended at the next look, a looping one plays
// silently until it is stopped.
int32_t module_play(module_record *module, int32_t loop);
// Whether the player still sounds its module.
int32_t module_is_playing();
// The player's one volume, 0-255 (255 = full).
void module_set_volume(int32_t level);
// Frees the module; when the player holds it the stream stops first.
void module_destroy(module_record *module);
// Fills the buffers the output has free.
void module_player_refill();
// Stops the stream and lets go of the module it held.
void module_player_stop();
// Around a shell escape, which takes the sound system down: the stream
// closes and the module keeps its place; on resuming a new stream opens
// and the module plays on from there.
void module_player_suspend();
void module_player_resume();
