// Picture lookup through the Blorb layer.  The first bytes tell PNG from
// JPEG; the decoder then reads the picture from the story file at the
// resource's position, through a reader that stops at the resource's end.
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
bool looks_like_png(const blorb_chunk_result &chunk) {
    const unsigned char *bytes = static_cast<const unsigned char *>(chunk.data.ptr);
    return chunk.length >= 4 && bytes && std::memcmp(bytes + 1, "PNG", 3) == 0;
}

// Decodes `length` bytes at `position` of the story file, leaving the
// file where it was.
BITMAP *decode_from_file(strid_t file, uint32_t position, uint32_t length, bool png) {
    if (position > uint32_t(INT32_MAX)) return nullptr;
    const glui32 saved = glk_stream_get_position(file);
    glk_stream_set_position(file, glsi32(position), seekmode_Start);
    image_reader reader;
    reader.fetch = stream_fetch;
    reader.source = file;
    reader.length = length;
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
    uint32_t code = blorb_resource_chunk(map, blorb_method_Memory, &chunk, blorb_ID_Pict, picture);
    if (code != blorb_err_None) {
        blorb_report_error(code);
        return nullptr;
    }
    const bool png = looks_like_png(chunk);
    blorb_release_chunk(map, chunk.chunknum);
    code = blorb_resource_chunk(map, blorb_method_FilePos, &chunk, blorb_ID_Pict, picture);
    if (code != blorb_err_None) {
        blorb_report_error(code);
        return nullptr;
    }
    BITMAP *bitmap = decode_from_file(map->file, chunk.data.startpos, chunk.length, png);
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
