// The tracker-module player: modules read from memory by libxmp and
// rendered into a stream of buffers that an output (the graphics build's
// audio stream, or a test's) hands out.  There is one player: playing a
// module replaces the one it held.  The stream is refilled by
// module_player_refill, which the sound poll and a timer on another thread
// both call, so the player's state is guarded by one lock.
//
// Each channel's play is a record of its own; the records of one resource
// share the module libxmp read from it, which is freed when the last lets
// go.  What the loaded modules hold together never passes a limit, so a
// story cannot make the program read a module that expands to tens of
// megabytes once per channel, or many such modules at once.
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

// Most bytes the loaded modules may hold together.  libxmp keeps a track of
// eight-byte events per channel and pattern, so a module of a few
// kilobytes that the player accepts can hold 34 MB; modules made to be
// heard hold a few megabytes (mostly their samples), and a story plays
// only a few of them at once.  This takes three of the largest such
// module, or dozens of real ones.
constexpr uint64_t module_memory_limit = uint64_t(128) << 20;

// Sets the player up over `output`, which lives for the run.
void module_player_install(const module_output *output);
// A record of the module read from `length` bytes at `data`, sharing the
// module with every other record of the same bytes (the resource map keeps
// one copy of each resource's bytes for the run, so their place names the
// resource); null when libxmp cannot read them, the song is one the player
// cannot walk (module_fits_player), memory is short, or the module would
// take what the loaded modules hold past module_memory_limit.
module_record *module_load(const void *data, uint32_t length);
// Bytes the loaded modules hold, as libxmp's sizes show them: each
// track's events, the patterns' track indexes, the instruments, the
// samples' points, and an allowance per module for libxmp's tables and
// mixing state.
uint64_t module_memory_held();
// Plays the module from its start, once or looping for ever; 0 when the
// player cannot start it.  Without a sound device nothing renders: a
// module played once has ended at the next look, a looping one plays
// silently until it is stopped.
int32_t module_play(module_record *module, int32_t loop);
// Whether the player still sounds its module.
int32_t module_is_playing();
// The player's one volume, 0-255 (255 = full).
void module_set_volume(int32_t level);
// Frees the record, and the module when no other record uses it; when the
// player holds the record the stream stops first.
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
