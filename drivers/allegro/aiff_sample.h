// AIFF data as an Allegro sample.
#pragma once

#include <cstdint>

struct SAMPLE;

// A new sample holding the converted points, or null for data that are
// refused or when memory is short.
SAMPLE *aiff_load(const unsigned char *data, uint32_t length);
