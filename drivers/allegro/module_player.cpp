// The module player over libxmp.  The lock guards the module in the player
// and the stream: a refill running on the timer's thread either sees the
// module before module_destroy takes it out, or no module at all.
//
// The player renders tick by tick (xmp_play_frame) rather than through
// xmp_play_buffer, which loops until the buffer is full however little
// each tick gives: a module whose ticks give nothing would hold the lock
// for ever.  Here a buffer that takes more than module_tick_limit ticks
// ends the module instead.
#include "drivers/allegro/module_player.h"

#include <xmp.h>

#include <cstring>
#include <mutex>
#include <new>

#include "drivers/allegro/module_check.h"

struct module_record {
    xmp_context context;
    bool started;  // the player has started on this module
    // The tick rendered last and how much of it has gone into buffers.
    const unsigned char *tick;
    int32_t tick_bytes;
    int32_t tick_used;
};

namespace {

// The player's master volume runs from 0 to 100.
constexpr int32_t module_xmp_full_volume = 100;
constexpr uint16_t silent_word = 0x8000;

struct module_player_state {
    const module_output *output = nullptr;
    module_record *current = nullptr;  // the module in the player
    bool loop = false;
    bool stream_open = false;
    int32_t queued = 0;        // buffers the open stream holds ahead
    bool rendering = false;    // the module still has sound to give
    int32_t tail = 0;          // silent buffers still to feed after its end
    int32_t level = 255;
};

std::mutex sLock;
module_player_state sPlayer;

int32_t buffer_bytes() { return sPlayer.output->frames * 4; }

void fill_silence(unsigned char *from, int32_t bytes) {
    uint16_t word = silent_word;
    for (int32_t at = 0; at + 1 < bytes; at += 2) std::memcpy(from + at, &word, 2);
}

void apply_volume(module_record *module) {
    xmp_set_player(module->context, XMP_PLAYER_VOLUME,
                   sPlayer.level * module_xmp_full_volume / 255);
}

void close_stream() {
    if (sPlayer.stream_open) sPlayer.output->close();
    sPlayer.stream_open = false;
    sPlayer.current = nullptr;
    sPlayer.rendering = false;
    sPlayer.tail = 0;
}

// Renders the module's next tick; false at the end of the song (the first
// time round when not looping) or when libxmp stops.
bool next_tick(module_record *module) {
    if (xmp_play_frame(module->context) != 0) return false;
    xmp_frame_info info;
    xmp_get_frame_info(module->context, &info);
    if (!sPlayer.loop && info.loop_count > 0) return false;
    module->tick = static_cast<const unsigned char *>(info.buffer);
    module->tick_bytes = info.buffer_size;
    module->tick_used = 0;
    return true;
}

// Fills the buffer from the module's ticks; false when the module ended
// before it was full, the rest being silence.
bool render_ticks(module_record *module, unsigned char *out, int32_t bytes) {
    int32_t filled = 0;
    int32_t ticks = 0;
    while (filled < bytes) {
        if (module->tick_used == module->tick_bytes) {
            if (++ticks > module_tick_limit || !next_tick(module)) {
                fill_silence(out + filled, bytes - filled);
                return false;
            }
            continue;
        }
        int32_t take = bytes - filled;
        if (take > module->tick_bytes - module->tick_used) take = module->tick_bytes - module->tick_used;
        std::memcpy(out + filled, module->tick + module->tick_used, size_t(take));
        module->tick_used += take;
        filled += take;
    }
    return true;
}

// Renders the next buffer; after the module's end, silence, counting down
// the buffers still queued ahead of it so its last notes are heard.
void render_into(void *buffer) {
    unsigned char *out = static_cast<unsigned char *>(buffer);
    if (sPlayer.rendering) {
        sPlayer.rendering = render_ticks(sPlayer.current, out, buffer_bytes());
        return;
    }
    if (sPlayer.tail > 0) sPlayer.tail -= 1;
    fill_silence(out, buffer_bytes());
}

void free_module(module_record *module) {
    if (module->context) xmp_free_context(module->context);
    delete module;
}

}  // namespace

void module_player_install(const module_output *output) {
    std::lock_guard<std::mutex> hold(sLock);
    sPlayer.output = output;
}

module_record *module_load(const void *data, uint32_t length) {
    module_record *module = new (std::nothrow) module_record{};
    if (!module) return nullptr;
    module->context = xmp_create_context();
    if (!module->context || xmp_load_module_from_memory(module->context, data, long(length)) != 0) {
        free_module(module);
        return nullptr;
    }
    xmp_module_info info;
    xmp_get_module_info(module->context, &info);
    if (!info.mod || !module_fits_player(*info.mod)) {
        xmp_release_module(module->context);
        free_module(module);
        return nullptr;
    }
    return module;
}

int32_t module_play(module_record *module, int32_t loop) {
    std::lock_guard<std::mutex> hold(sLock);
    if (!sPlayer.output) return 0;
    if (module->started) xmp_end_player(module->context);
    module->started = xmp_start_player(module->context, sPlayer.output->rate, XMP_FORMAT_UNSIGNED) == 0;
    module->tick = nullptr;
    module->tick_bytes = module->tick_used = 0;
    if (!module->started) {
        close_stream();
        return 0;
    }
    apply_volume(module);
    if (!sPlayer.stream_open) {
        sPlayer.queued = sPlayer.output->open();
        sPlayer.stream_open = sPlayer.queued > 0;
    }
    sPlayer.current = module;
    sPlayer.loop = loop != 0;
    // Without a stream nothing renders: a looping module plays silently
    // for ever, any other has ended.
    sPlayer.rendering = sPlayer.stream_open || sPlayer.loop;
    sPlayer.tail = sPlayer.stream_open ? sPlayer.queued : 0;
    return 1;
}

int32_t module_is_playing() {
    std::lock_guard<std::mutex> hold(sLock);
    return sPlayer.current && (sPlayer.rendering || sPlayer.tail > 0);
}

void module_set_volume(int32_t level) {
    std::lock_guard<std::mutex> hold(sLock);
    sPlayer.level = level < 0 ? 0 : level > 255 ? 255 : level;
    if (sPlayer.current) apply_volume(sPlayer.current);
}

void module_destroy(module_record *module) {
    if (!module) return;
    {
        std::lock_guard<std::mutex> hold(sLock);
        if (sPlayer.current == module) close_stream();
    }
    if (module->started) xmp_end_player(module->context);
    xmp_release_module(module->context);
    free_module(module);
}

void module_player_refill() {
    std::lock_guard<std::mutex> hold(sLock);
    if (!sPlayer.current || !sPlayer.stream_open) return;
    for (int32_t i = 0; i < module_refill_limit; ++i) {
        void *buffer = sPlayer.output->next_buffer();
        if (!buffer) break;
        render_into(buffer);
        sPlayer.output->buffer_filled();
    }
}

void module_player_stop() {
    std::lock_guard<std::mutex> hold(sLock);
    close_stream();
}

void module_player_suspend() {
    std::lock_guard<std::mutex> hold(sLock);
    if (sPlayer.stream_open) sPlayer.output->close();
    sPlayer.stream_open = false;
}

void module_player_resume() {
    std::lock_guard<std::mutex> hold(sLock);
    if (!sPlayer.current || sPlayer.stream_open) return;
    if (!sPlayer.rendering && sPlayer.tail == 0) return;
    sPlayer.queued = sPlayer.output->open();
    sPlayer.stream_open = sPlayer.queued > 0;
    if (!sPlayer.stream_open) {
        sPlayer.rendering = sPlayer.rendering && sPlayer.loop;
        sPlayer.tail = 0;
    }
}
