// The module player over libxmp.  The lock guards the module in the player
// and the stream: a refill running on the timer's thread either sees the
// module before module_destroy takes it out, or no module at all.
//
// The player renders tick by tick (xmp_play_frame) rather than through
// xmp_play_buffer, which loops until the buffer is full however little
// each tick gives: a module whose ticks give nothing would hold the lock
// for ever.  Here a buffer that takes more than module_tick_limit ticks
// ends the module instead.
//
// The loaded modules are a short list (one entry per resource that some
// channel plays), searched from the front and changed only on the
// program's thread.  The refill reaches a loaded module only through the
// record in the player, and the last record of a module leaves the player
// before the module is freed.
#include "drivers/allegro/module_player.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "drivers/allegro/module_check.h"

namespace {

// A module as libxmp read it, with what it holds (module_memory_estimate)
// and the records that use it.
struct loaded_module {
    const void *data;
    uint32_t length;
    xmp_context context;
    uint64_t bytes;
    int32_t users;
    bool started;  // the player has started on it
};

}  // namespace

// One channel's hold on a loaded module.  The player holds a record, not
// the module, so that a channel letting go stops the music only when its
// own play is the one sounding, as when every channel loaded its own copy.
struct module_record {
    loaded_module *loaded;
};

namespace {

// The player's master volume runs from 0 to 100.
constexpr int32_t module_xmp_full_volume = 100;
constexpr uint16_t silent_word = 0x8000;

struct module_player_state {
    const module_output *output = nullptr;
    module_record *current = nullptr;  // the module in the player
    // The tick rendered last and how much of it has gone into buffers.
    const unsigned char *tick = nullptr;
    int32_t tick_bytes = 0;
    int32_t tick_used = 0;
    bool loop = false;
    bool stream_open = false;
    int32_t queued = 0;        // buffers the open stream holds ahead
    bool rendering = false;    // the module still has sound to give
    int32_t tail = 0;          // silent buffers still to feed after its end
    int32_t level = 255;
};

std::mutex sLock;
module_player_state sPlayer;
std::vector<loaded_module *> sLoaded;
uint64_t sHeld = 0;

int32_t buffer_bytes() { return sPlayer.output->frames * 4; }

void fill_silence(unsigned char *from, int32_t bytes) {
    uint16_t word = silent_word;
    for (int32_t at = 0; at + 1 < bytes; at += 2) std::memcpy(from + at, &word, 2);
}

void apply_volume(module_record *module) {
    xmp_set_player(module->loaded->context, XMP_PLAYER_VOLUME,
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
bool next_tick(xmp_context context) {
    if (xmp_play_frame(context) != 0) return false;
    xmp_frame_info info;
    xmp_get_frame_info(context, &info);
    if (!sPlayer.loop && info.loop_count > 0) return false;
    sPlayer.tick = static_cast<const unsigned char *>(info.buffer);
    sPlayer.tick_bytes = info.buffer_size;
    sPlayer.tick_used = 0;
    return true;
}

// Fills the buffer from the module's ticks; false when the module ended
// before it was full, the rest being silence.
bool render_ticks(xmp_context context, unsigned char *out, int32_t bytes) {
    int32_t filled = 0;
    int32_t ticks = 0;
    while (filled < bytes) {
        if (sPlayer.tick_used == sPlayer.tick_bytes) {
            if (++ticks > module_tick_limit || !next_tick(context)) {
                fill_silence(out + filled, bytes - filled);
                return false;
            }
            continue;
        }
        int32_t take = bytes - filled;
        if (take > sPlayer.tick_bytes - sPlayer.tick_used) take = sPlayer.tick_bytes - sPlayer.tick_used;
        std::memcpy(out + filled, sPlayer.tick + sPlayer.tick_used, size_t(take));
        sPlayer.tick_used += take;
        filled += take;
    }
    return true;
}

// Renders the next buffer; after the module's end, silence, counting down
// the buffers still queued ahead of it so its last notes are heard.
void render_into(void *buffer) {
    unsigned char *out = static_cast<unsigned char *>(buffer);
    if (sPlayer.rendering) {
        sPlayer.rendering = render_ticks(sPlayer.current->loaded->context, out, buffer_bytes());
        return;
    }
    if (sPlayer.tail > 0) sPlayer.tail -= 1;
    fill_silence(out, buffer_bytes());
}

// Frees a context that holds a module.
void free_context(xmp_context context, bool started) {
    if (started) xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

// Allowances for what the sizes libxmp reports do not show: malloc's
// header and rounding on each block, and the tables libxmp makes while
// loading and the mixing state it makes when the module starts (about
// 200 KB together, whatever the module).
constexpr uint64_t block_allowance = 16;
constexpr uint64_t fixed_allowance = uint64_t(256) << 10;

uint64_t count(int n) { return n > 0 ? uint64_t(n) : 0; }

// The tracks' events: what grows with channels, patterns and rows.
uint64_t tracks_bytes(const xmp_module &module) {
    uint64_t bytes = count(module.trk) * sizeof(xmp_track *);
    for (int i = 0; module.xxt && i < module.trk; ++i) {
        const xmp_track *track = module.xxt[i];
        if (track) bytes += sizeof(xmp_track) + count(track->rows) * sizeof(xmp_event) + block_allowance;
    }
    return bytes;
}

// The patterns' track indexes, one per channel.
uint64_t patterns_bytes(const xmp_module &module) {
    uint64_t one = sizeof(xmp_pattern) + count(module.chn) * sizeof(int) + block_allowance;
    return count(module.pat) * (sizeof(xmp_pattern *) + one);
}

uint64_t instruments_bytes(const xmp_module &module) {
    uint64_t bytes = count(module.ins) * sizeof(xmp_instrument);
    for (int i = 0; module.xxi && i < module.ins; ++i)
        bytes += count(module.xxi[i].nsm) * sizeof(xmp_subinstrument) + block_allowance;
    return bytes;
}

// The samples' points, two bytes each at 16 bits.
uint64_t samples_bytes(const xmp_module &module) {
    uint64_t bytes = count(module.smp) * sizeof(xmp_sample);
    for (int i = 0; module.xxs && i < module.smp; ++i) {
        const xmp_sample &sample = module.xxs[i];
        uint64_t point = sample.flg & XMP_SAMPLE_16BIT ? 2 : 1;
        bytes += count(sample.len) * point + block_allowance;
    }
    return bytes;
}

// What libxmp holds for the module, from the sizes it reports.  For every
// module measured it was no less than what libxmp allocated: within one
// per cent for the largest, the allowance's worth over for small ones.
uint64_t module_memory_estimate(const xmp_module &module) {
    return tracks_bytes(module) + patterns_bytes(module) + instruments_bytes(module) +
           samples_bytes(module) + fixed_allowance;
}

loaded_module *find_loaded(const void *data, uint32_t length) {
    for (loaded_module *loaded : sLoaded)
        if (loaded->data == data && loaded->length == length) return loaded;
    return nullptr;
}

// libxmp reads the module before its size is known: one refused module is
// held for as long as reading and measuring it takes.
loaded_module *load_new(const void *data, uint32_t length) {
    xmp_context context = xmp_create_context();
    if (!context) return nullptr;
    if (xmp_load_module_from_memory(context, data, long(length)) != 0) {
        xmp_free_context(context);
        return nullptr;
    }
    xmp_module_info info;
    xmp_get_module_info(context, &info);
    uint64_t bytes = info.mod ? module_memory_estimate(*info.mod) : 0;
    loaded_module *loaded = nullptr;
    if (info.mod && module_fits_player(*info.mod) && bytes <= module_memory_limit &&
        sHeld <= module_memory_limit - bytes)
        loaded = new (std::nothrow) loaded_module{data, length, context, bytes, 0, false};
    if (!loaded) {
        free_context(context, false);
        return nullptr;
    }
    sLoaded.push_back(loaded);
    sHeld += bytes;
    return loaded;
}

// One user lets go; the last frees the module, which is then in no record
// the player holds.
void release(loaded_module *loaded) {
    loaded->users -= 1;
    if (loaded->users > 0) return;
    sLoaded.erase(std::find(sLoaded.begin(), sLoaded.end(), loaded));
    sHeld -= loaded->bytes;
    free_context(loaded->context, loaded->started);
    delete loaded;
}

}  // namespace

void module_player_install(const module_output *output) {
    std::lock_guard<std::mutex> hold(sLock);
    sPlayer.output = output;
}

module_record *module_load(const void *data, uint32_t length) {
    module_record *module = new (std::nothrow) module_record{find_loaded(data, length)};
    if (!module) return nullptr;
    if (!module->loaded) module->loaded = load_new(data, length);
    if (!module->loaded) {
        delete module;
        return nullptr;
    }
    module->loaded->users += 1;
    return module;
}

uint64_t module_memory_held() { return sHeld; }

int32_t module_play(module_record *module, int32_t loop) {
    std::lock_guard<std::mutex> hold(sLock);
    if (!sPlayer.output) return 0;
    loaded_module *loaded = module->loaded;
    if (loaded->started) xmp_end_player(loaded->context);
    loaded->started = xmp_start_player(loaded->context, sPlayer.output->rate, XMP_FORMAT_UNSIGNED) == 0;
    sPlayer.tick = nullptr;
    sPlayer.tick_bytes = sPlayer.tick_used = 0;
    if (!loaded->started) {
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
    release(module->loaded);
    delete module;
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
