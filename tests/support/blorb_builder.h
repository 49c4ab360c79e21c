// Blorb containers for tests, built up a chunk at a time and written by the
// build's own Blorb writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stories/blorb_pack.h"

struct BlorbBuilder {
    std::vector<blorb_chunk> chunks;
    std::vector<blorb_index_entry> resources;
    bool withIndex = true;

    // The new chunk's number, for resource().
    size_t add(const std::string &type, std::vector<uint8_t> data) {
        chunks.push_back({type, std::move(data)});
        return chunks.size() - 1;
    }
    void resource(const std::string &usage, uint32_t number, size_t chunk) {
        resources.push_back({usage, number, chunk});
    }
    std::vector<uint8_t> build() const { return blorb_write(chunks, resources, withIndex); }
};
