// Playing a sound resource on a channel, the set-up of sound on first use,
// the poll that finds finished sounds, the shut-down at exit and the pause
// around a shell escape.
#include "drivers/allegro/sound_channels.h"

#include <vector>

#include "drivers/allegro/aiff_decode.h"
#include "glk/blorb/blorb.h"
#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"

int32_t sound_setup_state = sound_setup_none;

int32_t sound_music_supported() { return 1; }

// The resource's bytes, loaded into memory by the resource map, which keeps
// them; false (with the Blorb layer's message for a failed lookup) when
// there is none.
static bool sound_resource(glui32 sound, const unsigned char **data, uint32_t *length) {
    blorb_map *map = get_resource_map();
    if (!map) return false;
    blorb_chunk_result chunk{};
    uint32_t code = blorb_resource_chunk(map, blorb_method_Memory, &chunk, blorb_ID_Snd, sound);
    if (code != blorb_err_None) {
        blorb_report_error(code);
        return false;
    }
    *data = static_cast<const unsigned char *>(chunk.data.ptr);
    *length = chunk.length;
    return true;
}

static void sound_setup(const sound_backend *backend) {
    if (sound_setup_state != sound_setup_none) return;
    if (!backend->start()) library_error("Can't install sound");
    sound_setup_state = sound_setup_digital;
}

static glui32 sound_start_sample(const sound_backend *backend, sound_channel_record *chan,
                                 const unsigned char *data, uint32_t length) {
    void *sample = backend->sample_load(data, length);
    if (!sample) return 0;
    chan->loaded = sample;
    chan->loaded_kind = sound_loaded_sample;
    if (!backend->sample_play(sample, sound_volume_level(chan->volume), chan->repeats_left == -1)) {
        sound_channel_unload(chan);
        return 0;
    }
    return 1;
}

static glui32 sound_start_module(const sound_backend *backend, sound_channel_record *chan,
                                 const unsigned char *data, uint32_t length) {
    if (sound_setup_state != sound_setup_music) {
        backend->start_music();
        sound_setup_state = sound_setup_music;
    }
    void *module = backend->module_load(data, length);
    if (!module) return 0;
    chan->loaded = module;
    chan->loaded_kind = sound_loaded_module;
    backend->module_set_volume(sound_volume_level(chan->volume));
    if (!backend->module_play(module, chan->repeats_left == -1)) {
        sound_channel_unload(chan);
        return 0;
    }
    return 1;
}

glui32 glk_schannel_play_ext(schanid_t chan, glui32 snd, glui32 repeats, glui32 notify) {
    const sound_backend *backend = sound_current_backend();
    if (!library_settings.sound || !backend) return 0;
    if (!chan) {
        library_error("schannel_play: bad schannel");
        return 0;
    }
    sound_channel_unload(chan);
    if (repeats == 0) return 1;
    const unsigned char *data = nullptr;
    uint32_t length = 0;
    if (!sound_resource(snd, &data, &length)) return 0;
    sound_setup(backend);
    chan->repeats_left = int32_t(repeats);
    chan->notify = notify;
    chan->sound = snd;
    if (sound_kind(data, length) == sound_loaded_sample)
        return sound_start_sample(backend, chan, data, length);
    return sound_start_module(backend, chan, data, length);
}

glui32 glk_schannel_play(schanid_t chan, glui32 snd) { return glk_schannel_play_ext(chan, snd, 1, 0); }

static bool sound_finished(const sound_backend *backend, const sound_channel_record *chan) {
    switch (chan->loaded_kind) {
    case sound_loaded_sample: return !backend->sample_is_playing(chan->loaded);
    case sound_loaded_module: return !backend->module_is_playing();
    default: return false;
    }
}

static void sound_replay(const sound_backend *backend, sound_channel_record *chan) {
    chan->repeats_left -= 1;
    if (chan->loaded_kind == sound_loaded_sample)
        backend->sample_play(chan->loaded, sound_volume_level(chan->volume), 0);
    else
        backend->module_play(chan->loaded, 0);
}

// Once a SoundNotify is stored the walk stops: a second finished channel is
// left as it is, so the next poll reports it instead of losing it.
int32_t sound_poll() {
    const sound_backend *backend = sound_current_backend();
    if (!backend || sound_setup_state == sound_setup_none) return 0;
    if (sound_setup_state == sound_setup_music) backend->refill();
    for (sound_channel_record *chan = sound_channel_list; chan; chan = chan->older) {
        if (!sound_finished(backend, chan)) continue;
        if (chan->repeats_left > 1) {
            sound_replay(backend, chan);
            continue;
        }
        sound_channel_unload(chan);
        if (chan->notify != 0) {
            event_store(evtype_SoundNotify, nullptr, chan->sound, chan->notify);
            return 1;
        }
    }
    return 0;
}

void sound_shutdown() {
    const sound_backend *backend = sound_current_backend();
    if (backend && sound_setup_state != sound_setup_none) backend->stop();
}

// The channels whose samples were sounding when sound was suspended.  No
// story code runs before the resume, so none of them can go away meanwhile.
static std::vector<sound_channel_record *> sInterrupted;

void sound_suspend() {
    const sound_backend *backend = sound_current_backend();
    if (!backend || sound_setup_state == sound_setup_none) return;
    sInterrupted.clear();
    for (sound_channel_record *chan = sound_channel_list; chan; chan = chan->older)
        if (chan->loaded_kind == sound_loaded_sample && backend->sample_is_playing(chan->loaded))
            sInterrupted.push_back(chan);
    backend->suspend();
}

void sound_resume() {
    const sound_backend *backend = sound_current_backend();
    if (!backend || sound_setup_state == sound_setup_none) return;
    backend->resume();
    for (sound_channel_record *chan : sInterrupted)
        if (chan->loaded_kind == sound_loaded_sample)
            backend->sample_play(chan->loaded, sound_volume_level(chan->volume),
                                 chan->repeats_left == -1);
    sInterrupted.clear();
}
