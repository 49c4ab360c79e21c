// An Allegro audio stream as the module player's output.  Allegro runs the
// refill timer on a thread of its own; the player's lock covers every use of
// the stream, and the timer is removed without that lock held, since
// removing it waits for a tick in progress.
#include "drivers/allegro/module_allegro_stream.h"

#include <allegro.h>

namespace {

constexpr int32_t stream_rate = 44100;
constexpr int32_t stream_frames = 2048;  // about 46 ms a buffer
constexpr int32_t refill_ms = 20;

AUDIOSTREAM *sStream = nullptr;
bool sTimerRunning = false;

// The silent driver never asks for more sound, so music would never end:
// there the stream does not open and the player plays nothing.
int32_t stream_open() {
    if (!digi_driver || digi_driver->id == DIGI_NONE) return 0;
    sStream = play_audio_stream(stream_frames, 16, TRUE, stream_rate, 255, 128);
    if (!sStream) return 0;
    return 2 * sStream->bufcount;
}

void *stream_next_buffer() { return sStream ? get_audio_stream_buffer(sStream) : nullptr; }

void stream_buffer_filled() {
    if (sStream) free_audio_stream_buffer(sStream);
}

void stream_close() {
    if (sStream) stop_audio_stream(sStream);
    sStream = nullptr;
}

const module_output sAllegroOutput = {
    stream_rate, stream_frames, stream_open, stream_next_buffer, stream_buffer_filled, stream_close,
};

void refill_tick() { module_player_refill(); }

void stop_timer() {
    if (sTimerRunning) remove_int(refill_tick);
    sTimerRunning = false;
}

}  // namespace

void module_allegro_start() {
    module_player_install(&sAllegroOutput);
    if (!sTimerRunning) sTimerRunning = install_int_ex(refill_tick, MSEC_TO_TIMER(refill_ms)) == 0;
}

void module_allegro_stop() {
    stop_timer();
    module_player_stop();
}

void module_allegro_suspend() {
    stop_timer();
    module_player_suspend();
}

void module_allegro_resume() {
    sTimerRunning = install_int_ex(refill_tick, MSEC_TO_TIMER(refill_ms)) == 0;
    module_player_resume();
}
