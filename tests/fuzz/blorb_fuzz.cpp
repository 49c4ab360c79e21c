// Fuzz target: an untrusted Blorb container.  The map is built over a memory
// stream of the input's bytes, every chunk is loaded by each method,
// resources are looked up by usage and number, and the map is closed.
// Whatever the map hands out must lie inside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "glk/blorb/blorb.h"
#include "glk/core/settings.h"
#include "glk/glk.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// A chunk handed out by either method: a position inside the file, or a
// loaded block.
void checkChunk(const std::vector<uint8_t> &file, uint32_t method, const blorb_chunk_result &r) {
    const uint64_t size = file.size();
    if (method == blorb_method_FilePos) {
        check(uint64_t(r.data.startpos) <= size);
    } else if (method == blorb_method_Memory) {
        check(r.data.ptr != nullptr);
    }
}

void loadEveryChunk(blorb_map *map, const std::vector<uint8_t> &file) {
    for (uint32_t c = 0; c < map->numchunks; ++c) {
        blorb_chunk_result at{}, loaded{};
        const uint32_t where = blorb_chunk_by_number(map, blorb_method_FilePos, &at, c);
        const uint32_t code = blorb_chunk_by_number(map, blorb_method_Memory, &loaded, c);
        check(where == blorb_err_None);
        if (code == blorb_err_None) {
            checkChunk(file, blorb_method_Memory, loaded);
            check(uint64_t(at.data.startpos) + loaded.length <= file.size());
            check(loaded.length == 0 ||
                  std::memcmp(loaded.data.ptr, file.data() + at.data.startpos, loaded.length) == 0);
        }
        checkChunk(file, blorb_method_FilePos, at);
        blorb_chunk_result none{};
        blorb_chunk_by_number(map, blorb_method_DontLoad, &none, c);
        // Loading twice hands out the same block until it is released.
        if (code == blorb_err_None) {
            blorb_chunk_result again{};
            check(blorb_chunk_by_number(map, blorb_method_Memory, &again, c) == blorb_err_None);
            check(again.data.ptr == loaded.data.ptr);
        }
        if (c % 2) blorb_release_chunk(map, c);
    }
    blorb_chunk_result r{};
    check(blorb_chunk_by_number(map, blorb_method_Memory, &r, map->numchunks) == blorb_err_NotFound);
}

void lookUpResources(blorb_map *map, const std::vector<uint8_t> &file) {
    for (uint32_t k = 0; k < map->numresources; ++k) {
        const blorb_resource_entry &entry = map->resources[k];
        check(entry.chunknum < map->numchunks);
        blorb_chunk_result r{};
        const uint32_t method = k % 2 ? blorb_method_FilePos : blorb_method_Memory;
        const uint32_t code = blorb_resource_chunk(map, method, &r, entry.usage, entry.resnum);
        check(code == blorb_err_None || code == blorb_err_Read);
        if (code == blorb_err_None) checkChunk(file, method, r);
        uint32_t count = 0, lowest = 0, highest = 0;
        blorb_resource_range(map, entry.usage, &count, &lowest, &highest);
        check(count > 0 && lowest <= entry.resnum && entry.resnum <= highest);
    }
    for (uint32_t usage : {blorb_ID_Exec, blorb_ID_Pict, blorb_ID_Snd}) {
        blorb_chunk_result r{};
        blorb_resource_chunk(map, blorb_method_Memory, &r, usage, 0);
        blorb_chunk_by_type(map, blorb_method_FilePos, &r, blorb_ID_GLUL, 0);
    }
}

}  // namespace

// Library errors go to the message line, which this program never draws.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    library_settings.ml = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    strid_t stream = glk_stream_open_memory(reinterpret_cast<char *>(file.data()),
                                            glui32(file.size()), filemode_Read, 0);
    blorb_map *map = nullptr;
    const uint32_t code = blorb_open_map(stream, &map);
    if (code != blorb_err_None) {
        check(map == nullptr);
    } else {
        check(map != nullptr);
        loadEveryChunk(map, file);
        lookUpResources(map, file);
        check(blorb_close_map(map) == blorb_err_None);
    }
    glk_stream_close(stream, nullptr);
    return 0;
}
