// A reader over the bytes of one picture, wherever they are kept: the story
// file at a resource's position, or a block in memory.  It never hands out a
// byte past the picture's length, so damaged data cannot run on into
// whatever follows the picture in the file.
#pragma once

#include <cstdint>

struct image_reader {
    // Reads the next bytes from wherever `source` keeps them; answers how
    // many it copied (fewer once the source runs dry).  Without one the
    // bytes come from `memory`.
    uint32_t (*fetch)(void *source, unsigned char *out, uint32_t count) = nullptr;
    void *source = nullptr;
    const unsigned char *memory = nullptr;
    uint64_t length = 0;  // the picture's bytes
    uint64_t offset = 0;  // bytes handed out so far
};

image_reader image_reader_memory(const unsigned char *data, uint64_t length);

// Copies up to `count` bytes into `out`; answers how many (0 at the end of
// the picture or when the source runs dry).
uint32_t image_read(image_reader *reader, unsigned char *out, uint32_t count);
