// The shared converted samples: a short list (one entry per resource that
// some channel plays), searched from the front.
#include "drivers/allegro/sound_samples.h"

#include <allegro.h>

#include <vector>

#include "drivers/allegro/aiff_decode.h"
#include "drivers/allegro/aiff_sample.h"

namespace {

// One converted sample, keyed by the address and length of the resource bytes; users counts
// acquires not yet released.
struct shared_sample {
    const unsigned char *data;
    uint32_t length;
    SAMPLE *sample;
    uint64_t bytes;   // its converted points
    int32_t users;
};

std::vector<shared_sample> sSamples;
uint64_t sHeld = 0;

}  // namespace

SAMPLE *sound_sample_acquire(const unsigned char *data, uint32_t length, uint64_t limit) {
    // A match shares the existing sample without checking the limit again.
    for (shared_sample &shared : sSamples) {
        if (shared.data != data || shared.length != length) continue;
        shared.users += 1;
        return shared.sample;
    }
    aiff_header header;
    if (!aiff_read_header(data, length, &header)) return nullptr;
    uint64_t bytes = aiff_points_size(header);
    // Written as a subtraction so the sum cannot overflow: with limit 256 MiB and 200 MiB held, a
    // 60 MiB sample is refused.
    if (bytes > limit || sHeld > limit - bytes) return nullptr;
    SAMPLE *sample = aiff_load(data, length);
    if (!sample) return nullptr;
    sSamples.push_back({data, length, sample, bytes, 1});
    sHeld += bytes;
    return sample;
}

// A sample not in the list is ignored; erasing by index keeps the others' order.
void sound_sample_release(SAMPLE *sample) {
    for (size_t i = 0; i < sSamples.size(); ++i) {
        shared_sample &shared = sSamples[i];
        if (shared.sample != sample) continue;
        shared.users -= 1;
        if (shared.users > 0) return;
        destroy_sample(shared.sample);
        sHeld -= shared.bytes;
        sSamples.erase(sSamples.begin() + std::ptrdiff_t(i));
        return;
    }
}

uint64_t sound_samples_held() { return sHeld; }
