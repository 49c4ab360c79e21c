// Writing Blorb files for the build's own tools (the demo's and the
// benchmarks' packers): the resource index, the chunks, the files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

struct blorb_resource {
    const char *usage;                 // "Exec", "Pict", "Snd "
    uint32_t number;
    const char *type;                  // the chunk's type; null for data that are a chunk already
    const std::vector<uint8_t> *data;
};

// FORM IFRS: the index of `resources`, then each one's chunk in order.
std::vector<uint8_t> blorb_pack(std::initializer_list<blorb_resource> resources);

// A whole file; false (and a message naming `tool`) when it cannot be read,
// is empty, or cannot be written.
bool read_whole_file(const char *tool, const char *path, std::vector<uint8_t> &bytes);
bool write_whole_file(const char *tool, const char *path, const std::vector<uint8_t> &bytes);
