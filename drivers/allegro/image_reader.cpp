/*
 * Builds readers over memory and hands out a picture's bytes, either through the fetch callback or
 * by copying from memory. The offset grows only by the bytes actually delivered, so it never
 * passes the length.
 */
#include "drivers/allegro/image_reader.h"

#include <cstring>

image_reader image_reader_memory(const unsigned char *data, uint64_t length) {
    image_reader reader;
    reader.memory = data;
    // Null data gives length 0, so every read answers 0.
    reader.length = data ? length : 0;
    return reader;
}

uint32_t image_read(image_reader *reader, unsigned char *out, uint32_t count) {
    if (reader->offset >= reader->length) return 0;
    const uint64_t left = reader->length - reader->offset;
    // The request is cut to what remains: length 10, offset 8 and count 4096 give n 2.
    const uint32_t n = left < count ? uint32_t(left) : count;
    uint32_t got = n;
    if (reader->fetch) {
        got = reader->fetch(reader->source, out, n);
        // A fetch that claims more than it was asked for is held to n, so the offset cannot run
        // past the length.
        if (got > n) got = n;
    } else {
        std::memcpy(out, reader->memory + reader->offset, n);
    }
    reader->offset += got;
    return got;
}
