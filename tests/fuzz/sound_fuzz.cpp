// Fuzz target: an untrusted sound resource, read as the sound channels read
// it.  AIFF data are checked and converted into a buffer of exactly the
// size the header check allows; anything else goes to the module player,
// which loads it and, when it can, renders a few buffers played once and a
// few played looping (the refill runs as it does with a sound device, so a
// module that spins there shows as a timeout) and frees it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/allegro/aiff_decode.h"
#include "drivers/allegro/module_player.h"

namespace {

constexpr int32_t fuzz_frames = 256;
uint16_t sBuffer[fuzz_frames * 2];
bool sOpen = false;

int32_t fuzz_open() {
    sOpen = true;
    return 2;
}
void *fuzz_next_buffer() { return sOpen ? sBuffer : nullptr; }
void fuzz_buffer_filled() {}
void fuzz_close() { sOpen = false; }

const module_output sOutput = {44100, fuzz_frames, fuzz_open, fuzz_next_buffer,
                               fuzz_buffer_filled, fuzz_close};

void read_aiff(const uint8_t *data, uint32_t length) {
    aiff_header header;
    if (!aiff_read_header(data, length, &header)) return;
    std::vector<uint8_t> points(aiff_points_size(header));
    aiff_convert_points(data, header, points.data());
}

void read_module(const uint8_t *data, uint32_t length) {
    module_record *module = module_load(data, length);
    if (!module) return;
    for (int32_t loop : {0, 1}) {
        if (!module_play(module, loop)) break;
        module_player_refill();
        module_player_refill();
    }
    module_destroy(module);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool installed = false;
    if (!installed) module_player_install(&sOutput);
    installed = true;
    if (size > UINT32_MAX) return 0;
    uint32_t length = uint32_t(size);
    if (sound_kind(data, length) == 1)
        read_aiff(data, length);
    else
        read_module(data, length);
    return 0;
}
