// The channel records: making, destroying and walking them, and the calls
// that change a channel without starting a sound.
#include "drivers/allegro/sound_channels.h"

#include <new>

#include "glk/core/message.h"
#include "glk/dispatch/dispatch.h"

// Head of the doubly linked channel list; new channels go in front, and the older links lead to
// the oldest.
sound_channel_record *sound_channel_list = nullptr;

// Null until sound_set_backend runs; a channel only gets something loaded through a play, which
// returns 0 without a backend.
static const sound_backend *sBackend = nullptr;

void sound_set_backend(const sound_backend *backend) { sBackend = backend; }

const sound_backend *sound_current_backend() { return sBackend; }

int32_t sound_volume_level(glui32 volume) {
    // Example: 0x10000 >> 8 is 256, held at 255; 0x8000 gives 128.
    glui32 level = volume >> 8;
    return level > 255 ? 255 : int32_t(level);
}

// Each kind goes to the backend's own destroy; with nothing loaded only the fields are reset, so a
// second call does nothing.
void sound_channel_unload(sound_channel_record *chan) {
    if (chan->loaded_kind == sound_loaded_sample) sBackend->sample_destroy(chan->loaded);
    if (chan->loaded_kind == sound_loaded_module) sBackend->module_destroy(chan->loaded);
    chan->loaded = nullptr;
    chan->loaded_kind = sound_loaded_nothing;
}

schanid_t glk_schannel_create(glui32 rock) {
    // Value-initialised: nothing loaded, null links, and a zero dispatch rock until the registry
    // sets it.
    sound_channel_record *chan = new (std::nothrow) sound_channel_record{};
    if (!chan) return nullptr;
    chan->rock = rock;
    chan->volume = 0x10000;
    chan->older = sound_channel_list;
    if (sound_channel_list) sound_channel_list->newer = chan;
    sound_channel_list = chan;
    // Registered once linked in; destroy unregisters before it unlinks.
    registry_object_created(chan, object_class_Schannel, &chan->disprock);
    return chan;
}

void glk_schannel_destroy(schanid_t chan) {
    if (!chan) return;
    registry_object_destroyed(chan, object_class_Schannel, chan->disprock);
    // A channel with no newer neighbour is the head, so the head moves to its older one.
    if (chan->newer) chan->newer->older = chan->older;
    else sound_channel_list = chan->older;
    if (chan->older) chan->older->newer = chan->newer;
    // Unloaded before the delete so the backend frees the sample or module.
    sound_channel_unload(chan);
    delete chan;
}

schanid_t glk_schannel_iterate(schanid_t chan, glui32 *rockptr) {
    // Null starts at the newest channel; after the oldest this returns null and writes rock 0.
    schanid_t next = chan ? chan->older : sound_channel_list;
    if (rockptr) *rockptr = next ? next->rock : 0;
    return next;
}

glui32 glk_schannel_get_rock(schanid_t chan) {
    if (!chan) {
        library_error("schannel_get_rock: invalid id.");
        return 0;
    }
    return chan->rock;
}

dispatch_rock *schannel_dispatch_rock(schanid_t chan) { return &chan->disprock; }

void glk_schannel_stop(schanid_t chan) {
    if (!chan) {
        library_error("schannel_stop: invalid id.");
        return;
    }
    sound_channel_unload(chan);
}

void glk_schannel_set_volume(schanid_t chan, glui32 vol) {
    if (!chan) {
        library_error("schannel_set_volume: invalid id.");
        return;
    }
    chan->volume = vol;
    int32_t level = sound_volume_level(vol);
    // A sample is adjusted with its loop flag kept; a module goes through the single player's
    // volume.
    if (chan->loaded_kind == sound_loaded_sample)
        sBackend->sample_adjust(chan->loaded, level, chan->repeats_left == -1);
    if (chan->loaded_kind == sound_loaded_module) sBackend->module_set_volume(level);
}

// Hints are ignored; resources are read when played.
void glk_sound_load_hint(glui32, glui32) {}
