// A stream over bytes that can hand out short reads and run dry, for the
// VM's host in test programs that do not link the library's streams.  The
// host's members take these functions; none has a library function's name.
// Include it from exactly one source file of a test program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "glk/glk.h"

struct stream_record {
    std::vector<uint8_t> bytes;
    uint32_t position = 0;
    uint32_t chunk = 0xFFFFFFFF;  // most bytes a read hands out after the first four
    uint32_t dryAt = 0xFFFFFFFF;  // reads give nothing once this many were handed out
    uint32_t delivered = 0;
    uint32_t reads = 0;
};

void fake_stream_set_position(strid_t s, glsi32 pos, glui32 mode) {
    if (mode == seekmode_End)
        s->position = uint32_t(s->bytes.size()) + uint32_t(pos);
    else if (mode == seekmode_Current)
        s->position += uint32_t(pos);
    else
        s->position = uint32_t(pos);
}

glui32 fake_stream_get_position(strid_t s) { return s->position; }

glui32 fake_get_buffer_stream(strid_t s, char *buf, glui32 len) {
    s->reads++;
    if (s->delivered >= s->dryAt) return 0;
    uint32_t left = s->position < s->bytes.size() ? uint32_t(s->bytes.size()) - s->position : 0;
    uint32_t chunk = s->delivered < 4 ? len : s->chunk;
    uint32_t n = std::min({len, left, chunk, s->dryAt - s->delivered});
    std::copy_n(s->bytes.begin() + s->position, n, buf);
    s->position += n;
    s->delivered += n;
    return n;
}
