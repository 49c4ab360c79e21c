// The graphics build's sound backend: samples through Allegro's digital
// sound, modules through the module player on an Allegro audio stream.
#pragma once

#include <cstdint>

#include "drivers/allegro/sound_channels.h"

struct SAMPLE;

extern const sound_backend sound_allegro_backend;

// Whether any voice plays the sample.
int32_t sample_is_playing(SAMPLE *sample);
