// The module player over libxmp.  The lock guards the module in the player
// and the stream: a refill running on the timer's thread either sees the
// module before module_destroy takes it out, or no module at all.
#include "drivers/allegro/module_player.h"

#include <xmp.h>

#include <mutex>
#include <new>

struct module_record {
    xmp_context context;
    bool started;  // the player has started on this module
};

namespace {

// The player's master volume runs from 0 to 100.
constexpr int32_t module_xmp_full_volume = 100;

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

void fill_silence(void *buffer) {
    uint16_t *words = static_cast<uint16_t *>(buffer);
    for (int32_t i = 0; i < sPlayer.output->frames * 2; ++i) words[i] = 0x8000;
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

// Renders the next buffer; after the module's end, silence, counting down
// the buffers still queued ahead of it so its last notes are heard.
void render_into(void *buffer) {
    if (sPlayer.rendering) {
        int result = xmp_play_buffer(sPlayer.current->context, buffer, buffer_bytes(),
                                     sPlayer.loop ? 0 : 1);
        if (result == 0) return;
        sPlayer.rendering = false;
        if (result == -XMP_END) return;  // libxmp padded the buffer with silence
    } else if (sPlayer.tail > 0) {
        sPlayer.tail -= 1;
    }
    fill_silence(buffer);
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
    if (module->context &&
        xmp_load_module_from_memory(module->context, data, long(length)) == 0)
        return module;
    if (module->context) xmp_free_context(module->context);
    delete module;
    return nullptr;
}

int32_t module_play(module_record *module, int32_t loop) {
    std::lock_guard<std::mutex> hold(sLock);
    if (!sPlayer.output) return 0;
    if (module->started) xmp_end_player(module->context);
    module->started = xmp_start_player(module->context, sPlayer.output->rate, XMP_FORMAT_UNSIGNED) == 0;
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
    sPlayer.rendering = sPlayer.stream_open;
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
    xmp_free_context(module->context);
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
        sPlayer.rendering = false;
        sPlayer.tail = 0;
    }
}
