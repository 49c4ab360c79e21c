// Fuzz targets: an untrusted picture through the PNG decoder (built with
// VELL_FUZZ_PNG) or the JPEG decoder (VELL_FUZZ_JPEG), read from a bounded
// reader over the input's bytes.  Whatever comes back must be a bitmap of a
// size the decoders allow; nothing may be read past the input.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "drivers/allegro/image_decode.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    set_color_depth(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    image_reader reader = image_reader_memory(data, size);
#ifdef VELL_FUZZ_PNG
    BITMAP *bitmap = png_load(&reader);
#else
    BITMAP *bitmap = jpeg_load(&reader);
#endif
    if (reader.offset > size) std::abort();
    if (bitmap) {
        if (!image_size_allowed(uint32_t(bitmap->w), uint32_t(bitmap->h))) std::abort();
        destroy_bitmap(bitmap);
    }
    return 0;
}
