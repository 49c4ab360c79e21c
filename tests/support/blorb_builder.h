// Builds Blorb containers in memory for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BlorbResource {
    std::string usage;  // four characters, e.g. "Exec"
    uint32_t number;
    size_t chunk;       // index into the chunks added so far
};

struct BlorbBuilder {
    struct Chunk {
        std::string type;
        std::vector<uint8_t> data;
    };
    std::vector<Chunk> chunks;
    std::vector<BlorbResource> resources;
    bool withIndex = true;

    size_t add(const std::string &type, std::vector<uint8_t> data) {
        chunks.push_back({type, std::move(data)});
        return chunks.size() - 1;
    }
    void resource(const std::string &usage, uint32_t number, size_t chunk) {
        resources.push_back({usage, number, chunk});
    }

    // The file: FORM header, RIdx first (when wanted), then the chunks.
    std::vector<uint8_t> build() const {
        std::vector<uint8_t> out;
        auto put4 = [&](uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
        };
        auto putId = [&](const std::string &id) { out.insert(out.end(), id.begin(), id.begin() + 4); };
        auto padded = [](size_t n) { return n + (n & 1); };

        const size_t indexSize = withIndex ? 8 + 4 + resources.size() * 12 : 0;
        std::vector<uint32_t> starts;
        size_t position = 12 + indexSize;
        for (const Chunk &c : chunks) {
            starts.push_back(uint32_t(position));
            position += 8 + padded(c.data.size());
        }
        putId("FORM");
        put4(uint32_t(position - 8));
        putId("IFRS");
        if (withIndex) {
            putId("RIdx");
            put4(uint32_t(4 + resources.size() * 12));
            put4(uint32_t(resources.size()));
            for (const BlorbResource &r : resources) {
                putId(r.usage);
                put4(r.number);
                put4(starts[r.chunk]);
            }
        }
        for (const Chunk &c : chunks) {
            putId(c.type);
            put4(uint32_t(c.data.size()));
            out.insert(out.end(), c.data.begin(), c.data.end());
            if (c.data.size() & 1) out.push_back(0);
        }
        return out;
    }
};
