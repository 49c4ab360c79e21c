// Picture lookup through the Blorb layer.  The decoder reads the picture
// from the story file at the resource's position, through a reader that
// stops at the resource's end; only the first bytes, which tell PNG from
// JPEG, are read before it.
#include "drivers/allegro/picture_cache.h"

#include <cstring>

#include "drivers/allegro/image_decode.h"
#include "glk/blorb/blorb.h"

image_cache_entry image_cache[kImageCacheSize];
int32_t image_cache_count = 0;

namespace {

uint32_t stream_fetch(void *source, unsigned char *out, uint32_t count) {
    return glk_get_buffer_stream(static_cast<strid_t>(source), reinterpret_cast<char *>(out), count);
}

// Bytes 1-3 of a PNG file spell its name; anything else goes to the JPEG
// decoder, which refuses what it cannot read.
bool looks_like_png(image_reader *reader) {
    unsigned char head[4];
    return image_read(reader, head, sizeof head) == sizeof head && std::memcmp(head + 1, "PNG", 3) == 0;
}

// Whether the resource's bytes are all in the story file; the file stays
// where it was.
bool within_file(strid_t file, uint32_t position, uint32_t length) {
    const glui32 saved = glk_stream_get_position(file);
    glk_stream_set_position(file, 0, seekmode_End);
    const uint64_t end = glk_stream_get_position(file);
    glk_stream_set_position(file, glsi32(saved), seekmode_Start);
    return uint64_t(position) + length <= end;
}

// Decodes `length` bytes at `position` of the story file, leaving the
// file where it was.
BITMAP *decode_from_file(strid_t file, uint32_t position, uint32_t length) {
    if (position > uint32_t(INT32_MAX)) return nullptr;
    const glui32 saved = glk_stream_get_position(file);
    image_reader reader;
    reader.fetch = stream_fetch;
    reader.source = file;
    reader.length = length;
    glk_stream_set_position(file, glsi32(position), seekmode_Start);
    const bool png = looks_like_png(&reader);
    reader.offset = 0;
    glk_stream_set_position(file, glsi32(position), seekmode_Start);
    BITMAP *bitmap = png ? png_load(&reader) : jpeg_load(&reader);
    glk_stream_set_position(file, glsi32(saved), seekmode_Start);
    return bitmap;
}

}  // namespace

int32_t image_cache_slot() {
    if (image_cache_count < kImageCacheSize) return image_cache_count++;
    int32_t oldest = 0;
    for (int32_t i = 1; i < kImageCacheSize; i++)
        if (image_cache[i].age > image_cache[oldest].age) oldest = i;
    if (image_cache[oldest].bitmap) destroy_bitmap(image_cache[oldest].bitmap);
    image_cache[oldest].bitmap = nullptr;
    return oldest;
}

BITMAP *image_load(glui32 picture) {
    blorb_map *map = get_resource_map();
    if (!map) return nullptr;
    blorb_chunk_result chunk{};
    uint32_t code = blorb_resource_chunk(map, blorb_method_FilePos, &chunk, blorb_ID_Pict, picture);
    // A resource running past the end of the file cannot be read whole.
    if (code == blorb_err_None && !within_file(map->file, chunk.data.startpos, chunk.length))
        code = blorb_err_Read;
    if (code != blorb_err_None) {
        blorb_report_error(code);
        return nullptr;
    }
    BITMAP *bitmap = decode_from_file(map->file, chunk.data.startpos, chunk.length);
    const int32_t slot = image_cache_slot();
    image_cache[slot] = image_cache_entry{bitmap, picture, 0};
    return bitmap;
}

BITMAP *image_cache_get(glui32 picture) {
    for (int32_t i = 0; i < image_cache_count; i++) {
        image_cache_entry &entry = image_cache[i];
        if (entry.picture == picture) {
            entry.age = 0;
            return entry.bitmap;
        }
        if (entry.age < UINT32_MAX) entry.age++;
    }
    return image_load(picture);
}
