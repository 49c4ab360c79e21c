/*
 * Builds Blorb files (an IFF FORM of type IFRS) in memory and moves whole files to and from disk
 * for the packer tools. blorb_write works in two passes. It first computes where each chunk will
 * start, because the index written before the chunks must give those offsets, and then it emits
 * the bytes. blorb_pack makes one chunk per resource, and blorb_packer_main chains the read, the
 * pack and the write.
 */
#include "stories/blorb_pack.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Big-endian, so 0x0102 gives 00 00 01 02.
void put4(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A short id is padded with spaces ("Snd" becomes "Snd ") and a long one is cut to four bytes.
void put_id(std::vector<uint8_t> &out, const std::string &id) {
    for (size_t i = 0; i < 4; i++) out.push_back(uint8_t(i < id.size() ? id[i] : ' '));
}

// IFF chunks start on even offsets, so 5 becomes 6 and 6 stays 6.
size_t padded(size_t n) { return n + (n & 1); }

// The chunk's length in the file, header and padding included.
size_t stored_size(const blorb_chunk &c) { return padded(c.data.size() + (c.type.empty() ? 0 : 8)); }

}  // namespace

std::vector<uint8_t> blorb_write(const std::vector<blorb_chunk> &chunks,
                                 const std::vector<blorb_index_entry> &index, bool with_index) {
    // The index takes an 8-byte chunk header, a 4-byte count and 12 bytes per entry, so two
    // entries give 36.
    const size_t index_size = with_index ? 8 + 4 + 12 * index.size() : 0;
    std::vector<uint32_t> starts;
    // Chunks start after the 12-byte "FORM", length, "IFRS" header and the index.
    size_t position = 12 + index_size;
    for (const blorb_chunk &c : chunks) {
        starts.push_back(uint32_t(position));
        position += stored_size(c);
    }

    std::vector<uint8_t> out;
    put_id(out, "FORM");
    // The FORM length leaves out its own id and length field.
    put4(out, uint32_t(position - 8));
    put_id(out, "IFRS");
    if (with_index) {
        put_id(out, "RIdx");
        put4(out, uint32_t(index_size - 8));
        put4(out, uint32_t(index.size()));
        for (const blorb_index_entry &e : index) {
            put_id(out, e.usage);
            put4(out, e.number);
            // e.chunk indexes starts, so it must name one of the chunks.
            put4(out, starts[e.chunk]);
        }
    }
    for (const blorb_chunk &c : chunks) {
        if (!c.type.empty()) {
            put_id(out, c.type);
            put4(out, uint32_t(c.data.size()));
        }
        out.insert(out.end(), c.data.begin(), c.data.end());
        // This pad byte matches padded() in stored_size, so the offsets from the first pass agree
        // with the bytes written.
        if (c.data.size() & 1) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> blorb_pack(std::initializer_list<blorb_resource> resources) {
    std::vector<blorb_chunk> chunks;
    std::vector<blorb_index_entry> index;
    for (const blorb_resource &r : resources) {
        // The entry names the chunk appended next, so resource order and chunk order match.
        index.push_back({r.usage, r.number, chunks.size()});
        chunks.push_back({r.type ? r.type : "", *r.data});
    }
    return blorb_write(chunks, index);
}

bool read_whole_file(const char *tool, const char *path, std::vector<uint8_t> &bytes) {
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty one both leave bytes empty, and both are reported as unreadable.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.empty()) std::fprintf(stderr, "%s: cannot read %s\n", tool, path);
    return !bytes.empty();
}

bool write_whole_file(const char *tool, const char *path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // The check comes after close, so a failure while flushing is also caught.
    if (!out) std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
    return bool(out);
}

int blorb_packer_main(int argc, char **argv,
                      std::vector<uint8_t> (*pack)(const char *tool, const std::vector<uint8_t> &story)) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s STORY.ulx OUT.gblorb\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> story;
    if (!read_whole_file(argv[0], argv[1], story)) return 1;
    const std::vector<uint8_t> blorb = pack(argv[0], story);
    // An empty result from pack counts as failure, and pack has already printed its own message.
    if (blorb.empty() || !write_whole_file(argv[0], argv[2], blorb)) return 1;
    return 0;
}
