// The graphics build's sound backend: samples through Allegro's digital
// sound, modules through the module player on an Allegro audio stream.
#pragma once

#include <cstdint>

#include "drivers/allegro/sound_channels.h"

extern const sound_backend sound_allegro_backend;

// Whether a channel's loaded sample (what the backend's sample_load gave
// it) still sounds on the channel's own voice; a looping one sounds until
// it is stopped.
int32_t sample_is_playing(const void *loaded);
