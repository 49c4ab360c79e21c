// Building and closing a Blorb resource map, and handing out its chunks.
#include <algorithm>
#include <cstdlib>

#include "glk/blorb/blorb.h"

namespace {

// Set once blorb_init has succeeded, so blorb_open_map runs it only before the first map; a failed
// init is tried again on the next open.
bool sInited = false;

// Reads a big-endian 32-bit field: the bytes 00 00 01 02 give 258.
uint32_t readWord(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Reads exactly `length` bytes at `position`; false on a short read.
bool readAt(strid_t file, uint32_t position, void *buffer, uint32_t length) {
    // Seeks first, so callers need not care where an earlier read or streamLength left the stream.
    glk_stream_set_position(file, glsi32(position), seekmode_Start);
    return glk_get_buffer_stream(file, static_cast<char *>(buffer), length) == length;
}

// Leaves the stream at its end, which is harmless because every reader seeks before reading.
uint32_t streamLength(strid_t file) {
    glk_stream_set_position(file, 0, seekmode_End);
    return glk_stream_get_position(file);
}

// A map counts as open only with its chunk table and the magic set by blorb_open_map;
// blorb_close_map checks this before freeing anything.
bool isOpen(const blorb_map *map) { return map && map->chunks && map->inited == kBlorbMapMagic; }

// Orders by usage first, then by resource number, the order that both the sort in indexResources
// and searchIndex rely on.
int resourceOrder(const blorb_resource_entry *a, const blorb_resource_entry *b) {
    if (a->usage != b->usage) return a->usage < b->usage ? -1 : 1;
    if (a->resnum != b->resnum) return a->resnum < b->resnum ? -1 : 1;
    return 0;
}

// The first entry of the sorted index with this usage and number.
const blorb_resource_entry *searchIndex(const blorb_resource_entry &key,
                                        blorb_resource_entry *const *list, uint32_t n) {
    // Needs `list` sorted by resourceOrder. lower_bound gives the first slot not less than the
    // key, which is a match only if it compares equal; an empty list gives null.
    blorb_resource_entry *const *found =
        std::lower_bound(list, list + n, &key, [](const blorb_resource_entry *a,
                                                  const blorb_resource_entry *b) {
            return resourceOrder(a, b) < 0;
        });
    return found != list + n && resourceOrder(*found, &key) == 0 ? *found : nullptr;
}

// Scans the chunk headers from offset 12 up to `total`.
uint32_t scanChunks(strid_t file, uint64_t total, blorb_chunk_entry **table, uint32_t *count) {
    // The table starts with room for 8 entries and doubles each time it fills.
    uint32_t room = 8, n = 0;
    auto *chunks = static_cast<blorb_chunk_entry *>(blorb_mem_alloc(room * sizeof(blorb_chunk_entry)));
    if (!chunks) return blorb_err_Alloc;
    // Chunks begin after the 12-byte form header: type, length and the IFRS id.
    uint64_t position = 12;
    uint32_t code = blorb_err_None;
    while (position < total) {
        if (position > 0x7FFFFFF7u) {  // beyond what a stream position can name
            code = blorb_err_Format;
            break;
        }
        uint8_t header[8];
        if (!readAt(file, uint32_t(position), header, 8)) {
            code = blorb_err_Read;
            break;
        }
        if (n == room) {
            void *grown = blorb_mem_resize(chunks, room * 2 * sizeof(blorb_chunk_entry));
            if (!grown) {
                code = blorb_err_Alloc;
                break;
            }
            chunks = static_cast<blorb_chunk_entry *>(grown);
            room *= 2;
        }
        blorb_chunk_entry &entry = chunks[n++];
        entry.type = readWord(header);
        const uint32_t dataLength = readWord(header + 4);
        // start is the offset of the chunk's header; indexResources matches index entries against
        // it.
        entry.start = uint32_t(position);
        entry.ptr = nullptr;
        if (entry.type == blorb_ID_FORM) {
            // A nested form is handed out whole, with its own header.
            entry.datapos = entry.start;
            entry.length = dataLength + 8;
        } else {
            entry.datapos = entry.start + 8;
            entry.length = dataLength;
        }
        // Each chunk takes its 8-byte header plus its data, padded to an even offset: a chunk at
        // 12 with 5 data bytes puts the next one at 26. The sum is 64-bit so a large length cannot
        // wrap.
        position += 8 + uint64_t(dataLength);
        if (position & 1) position++;
        // A chunk running past the end of the form is rejected, and so is a nested form whose
        // length plus 8 would not fit in 32 bits.
        if (position > total || (entry.type == blorb_ID_FORM && dataLength > 0xFFFFFFF7u)) {
            code = blorb_err_Format;
            break;
        }
    }
    // On any failure the partial table is freed and neither output is written.
    if (code != blorb_err_None) {
        blorb_mem_free(chunks);
        return code;
    }
    *table = chunks;
    *count = n;
    return blorb_err_None;
}

// Loads the index chunk and builds the entries in file order plus a pointer array sorted by usage
// and number. A file with no index, or an empty one, keeps both null and numresources 0.
uint32_t indexResources(blorb_map *map) {
    bool seen = false;
    for (uint32_t c = 0; c < map->numchunks; ++c) {
        if (map->chunks[c].type != blorb_ID_RIdx) continue;
        // A second index chunk is a format error.
        if (seen) return blorb_err_Format;
        seen = true;
        blorb_chunk_result chunk;
        uint32_t code = blorb_chunk_by_number(map, blorb_method_Memory, &chunk, c);
        if (code) return code;
        const auto *data = static_cast<const uint8_t *>(chunk.data.ptr);
        if (chunk.length < 4) return blorb_err_Format;
        const uint32_t n = readWord(data);
        if (n != 0) {
            // The chunk must hold exactly a 4-byte count plus 12 bytes per entry: 3 entries need a
            // length of 40.
            if (uint64_t(n) * 12 + 4 != chunk.length) return blorb_err_Format;
            auto *entries =
                static_cast<blorb_resource_entry *>(blorb_mem_alloc(n * sizeof(blorb_resource_entry)));
            auto *sorted =
                static_cast<blorb_resource_entry **>(blorb_mem_alloc(n * sizeof(blorb_resource_entry *)));
            if (!entries || !sorted) {
                blorb_mem_free(entries);
                blorb_mem_free(sorted);
                return blorb_err_Alloc;
            }
            // Stored on the map before they are filled, so an error return leaves them for
            // blorb_close_map to free.
            map->resources = entries;
            map->ressorted = sorted;
            uint32_t cursor = 0;
            for (uint32_t j = 0; j < n; ++j) {
                const uint8_t *e = data + 4 + j * 12;
                const uint32_t start = readWord(e + 8);
                while (cursor < map->numchunks && map->chunks[cursor].start < start) cursor++;
                if (cursor >= map->numchunks || map->chunks[cursor].start != start)
                    return blorb_err_Format;
                // Each entry holds usage, number, and then the chunk number found for its start.
                entries[j] = {readWord(e), readWord(e + 4), cursor};
                sorted[j] = &entries[j];
            }
            // Equal keys may stand in any order; the search finds one of them.
            std::stable_sort(sorted, sorted + n, [](const blorb_resource_entry *a,
                                                    const blorb_resource_entry *b) {
                return resourceOrder(a, b) < 0;
            });
            map->numresources = n;
        }
        // The index is copied out, so its buffer is dropped here. After an early return the buffer
        // stays cached until blorb_close_map frees it.
        blorb_release_chunk(map, c);
    }
    return blorb_err_None;
}

}  // namespace

// A zero size still asks for one byte, so a zero-length chunk gets a non-null buffer and stays
// marked as loaded.
void *blorb_mem_alloc(uint32_t size) { return std::malloc(size ? size : 1); }
void *blorb_mem_resize(void *ptr, uint32_t size) { return std::realloc(ptr, size ? size : 1); }
void blorb_mem_free(void *ptr) { std::free(ptr); }

uint32_t blorb_init() { return blorb_err_None; }

uint32_t blorb_open_map(strid_t file, blorb_map **newmap) {
    *newmap = nullptr;
    if (!sInited) {
        if (uint32_t code = blorb_init()) return code;
        sInited = true;
    }
    uint8_t head[12];
    if (!readAt(file, 0, head, 12)) return blorb_err_Read;
    if (readWord(head) != blorb_ID_FORM || readWord(head + 8) != blorb_ID_IFRS) return blorb_err_Format;
    // The declared length leaves out the 8-byte header: a length of 1000 means chunks are scanned
    // up to offset 1008. The value is 64-bit so the largest length cannot wrap.
    const uint64_t total = uint64_t(readWord(head + 4)) + 8;

    blorb_chunk_entry *chunks = nullptr;
    uint32_t count = 0;
    if (uint32_t code = scanChunks(file, total, &chunks, &count)) return code;

    auto *map = static_cast<blorb_map *>(blorb_mem_alloc(sizeof(blorb_map)));
    if (!map) {
        blorb_mem_free(chunks);
        return blorb_err_Alloc;
    }
    *map = {kBlorbMapMagic, file, count, chunks, 0, nullptr, nullptr};
    // If indexing fails, the map is closed, which frees the chunk table, any index arrays and any
    // cached chunk data.
    if (uint32_t code = indexResources(map)) {
        blorb_close_map(map);
        return code;
    }
    *newmap = map;
    return blorb_err_None;
}

// Frees every cached chunk buffer, then the tables, then the map itself; the pointer must not be
// used afterwards.
uint32_t blorb_close_map(blorb_map *map) {
    if (!isOpen(map)) return blorb_err_NotAMap;
    for (uint32_t c = 0; c < map->numchunks; ++c) blorb_mem_free(map->chunks[c].ptr);
    blorb_mem_free(map->chunks);
    blorb_mem_free(map->resources);
    blorb_mem_free(map->ressorted);
    *map = {};
    blorb_mem_free(map);
    return blorb_err_None;
}

uint32_t blorb_chunk_by_number(blorb_map *map, uint32_t method, blorb_chunk_result *res,
                               uint32_t chunknum) {
    // The map must be open; a chunk number out of range gives NotFound.
    if (chunknum >= map->numchunks) return blorb_err_NotFound;
    blorb_chunk_entry &chunk = map->chunks[chunknum];
    // Memory reads the chunk once and caches it on the map, and later calls get the same buffer
    // until blorb_release_chunk or blorb_close_map. FilePos gives only the data offset, and any
    // other method fills in only the number, length and type.
    if (method == blorb_method_Memory) {
        if (!chunk.ptr) {
            // A length the file cannot hold is a short read; never allocate for it.
            if (uint64_t(chunk.datapos) + chunk.length > streamLength(map->file)) return blorb_err_Read;
            void *data = blorb_mem_alloc(chunk.length);
            if (!data) return blorb_err_Alloc;
            if (!readAt(map->file, chunk.datapos, data, chunk.length)) {
                blorb_mem_free(data);
                return blorb_err_Read;
            }
            chunk.ptr = data;
        }
        res->data.ptr = chunk.ptr;
    } else if (method == blorb_method_FilePos) {
        res->data.startpos = chunk.datapos;
    }
    res->chunknum = chunknum;
    res->length = chunk.length;
    res->chunktype = chunk.type;
    return blorb_err_None;
}

uint32_t blorb_chunk_by_type(blorb_map *map, uint32_t method, blorb_chunk_result *res,
                             uint32_t chunktype, uint32_t count) {
    // count is zero-based over the chunks of that type in file order: a count of 1 returns the
    // second one.
    for (uint32_t c = 0; c < map->numchunks; ++c) {
        if (map->chunks[c].type != chunktype) continue;
        if (count == 0) return blorb_chunk_by_number(map, method, res, c);
        count--;
    }
    return blorb_err_NotFound;
}

uint32_t blorb_resource_chunk(blorb_map *map, uint32_t method, blorb_chunk_result *res,
                              uint32_t usage, uint32_t resnum) {
    if (!map || !map->ressorted) return blorb_err_NotFound;
    // The comparison ignores the chunk number in the key.
    const blorb_resource_entry key{usage, resnum, 0};
    const blorb_resource_entry *found = searchIndex(key, map->ressorted, map->numresources);
    if (!found) return blorb_err_NotFound;
    return blorb_chunk_by_number(map, method, res, found->chunknum);
}

// Frees a cached copy, and the next Memory request reads it again; releasing a chunk that was
// never loaded does nothing.
uint32_t blorb_release_chunk(blorb_map *map, uint32_t chunknum) {
    if (chunknum >= map->numchunks) return blorb_err_NotFound;
    blorb_mem_free(map->chunks[chunknum].ptr);
    map->chunks[chunknum].ptr = nullptr;
    return blorb_err_None;
}

uint32_t blorb_resource_range(blorb_map *map, uint32_t usage, uint32_t *count, uint32_t *lowest,
                              uint32_t *highest) {
    // Scans the entries in file order; with no match the count, lowest and highest are all 0.
    // Numbers 5, 2 and 9 give a count of 3, lowest 2 and highest 9.
    uint32_t n = 0, low = 0, high = 0;
    for (uint32_t r = 0; r < map->numresources; ++r) {
        const blorb_resource_entry &entry = map->resources[r];
        if (entry.usage != usage) continue;
        if (n == 0 || entry.resnum < low) low = entry.resnum;
        if (n == 0 || entry.resnum > high) high = entry.resnum;
        n++;
    }
    // Each output is optional and may be null.
    if (count) *count = n;
    if (lowest) *lowest = low;
    if (highest) *highest = high;
    return blorb_err_None;
}
