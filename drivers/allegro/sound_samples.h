// Converted samples shared by the channels that play the same sound
// resource.  A sample's points are converted once, when the first channel
// plays the resource, and freed when the last lets go; the points held for
// all samples together never pass a limit, so a story cannot make the
// program convert the same large sample once per channel, or many large
// ones at once.
#pragma once

#include <cstdint>

struct SAMPLE;

// The limit the graphics build plays under: about 25 minutes of 16-bit
// stereo at 44.1 kHz.
constexpr uint64_t sound_samples_limit = uint64_t(256) << 20;

// The converted sample of the AIFF resource whose bytes are `data`, shared
// with every other user of the same resource (the resource map keeps one
// copy of each resource's bytes for the run, so their place names the
// resource); null for data that are refused, when memory is short, or
// when converting them would take the points held past `limit` bytes.
SAMPLE *sound_sample_acquire(const unsigned char *data, uint32_t length, uint64_t limit);
// One user lets go of the sample; the last frees it.
void sound_sample_release(SAMPLE *sample);
// Bytes of points held for all the converted samples.
uint64_t sound_samples_held();
