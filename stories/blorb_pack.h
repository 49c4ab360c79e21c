// Writing Blorb files: the build's own packers (the demo's and the
// benchmarks') and the tests' containers go through the one writer here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// A chunk of the file: four-character type and data, or (type empty) data
// that are a whole chunk already, such as an AIFF file's FORM.
struct blorb_chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// An entry of the resource index: the resource and the chunk that holds it.
struct blorb_index_entry {
    std::string usage;   // "Exec", "Pict", "Snd "
    uint32_t number;
    size_t chunk;        // which of the chunks, counting from 0
};

// FORM IFRS: the resource index first (left out when `with_index` is false,
// as tests of broken files want), then the chunks in order, each padded to
// an even length.  The index may name a chunk more than once or not at all.
std::vector<uint8_t> blorb_write(const std::vector<blorb_chunk> &chunks,
                                 const std::vector<blorb_index_entry> &index, bool with_index = true);

struct blorb_resource {
    const char *usage;                 // "Exec", "Pict", "Snd "
    uint32_t number;
    const char *type;                  // the chunk's type; null for data that are a chunk already
    const std::vector<uint8_t> *data;
};

// Each resource in a chunk of its own, the index in the same order.
std::vector<uint8_t> blorb_pack(std::initializer_list<blorb_resource> resources);

// A whole file; false (and a message naming `tool`) when it cannot be read,
// is empty, or cannot be written.
bool read_whole_file(const char *tool, const char *path, std::vector<uint8_t> &bytes);
bool write_whole_file(const char *tool, const char *path, const std::vector<uint8_t> &bytes);

// The main() of a packer called as `TOOL STORY.ulx OUT.gblorb`: reads the
// story, has `pack` make the Blorb file from it and writes that.  `pack`
// gives the tool's name to its own messages and returns nothing when it
// fails.  The exit status: 0, 1 when a file or the packing failed, 2 when
// the call is wrong.
int blorb_packer_main(int argc, char **argv,
                      std::vector<uint8_t> (*pack)(const char *tool, const std::vector<uint8_t> &story));
