#include "stories/blorb_pack.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

void put4(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void put_id(std::vector<uint8_t> &out, const char *id) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(id[i]));
}

uint32_t chunk_size(const blorb_resource &r) {
    uint32_t size = uint32_t(r.data->size()) + (r.type ? 8 : 0);
    return size + (size & 1);
}

}  // namespace

std::vector<uint8_t> blorb_pack(std::initializer_list<blorb_resource> resources) {
    const uint32_t count = uint32_t(resources.size());
    const uint32_t index_size = 8 + 4 + 12 * count;
    uint32_t total = 12 + index_size;
    for (const blorb_resource &r : resources) total += chunk_size(r);

    std::vector<uint8_t> out;
    put_id(out, "FORM");
    put4(out, total - 8);
    put_id(out, "IFRS");
    put_id(out, "RIdx");
    put4(out, index_size - 8);
    put4(out, count);
    uint32_t start = 12 + index_size;
    for (const blorb_resource &r : resources) {
        put_id(out, r.usage);
        put4(out, r.number);
        put4(out, start);
        start += chunk_size(r);
    }
    for (const blorb_resource &r : resources) {
        if (r.type) {
            put_id(out, r.type);
            put4(out, uint32_t(r.data->size()));
        }
        out.insert(out.end(), r.data->begin(), r.data->end());
        if (out.size() & 1) out.push_back(0);
    }
    return out;
}

bool read_whole_file(const char *tool, const char *path, std::vector<uint8_t> &bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.empty()) std::fprintf(stderr, "%s: cannot read %s\n", tool, path);
    return !bytes.empty();
}

bool write_whole_file(const char *tool, const char *path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
    return bool(out);
}
