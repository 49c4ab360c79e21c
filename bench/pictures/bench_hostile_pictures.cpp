// What a hostile picture costs: the time of one decode (or of repaints
// through the picture cache) and the peak memory of the process while it
// runs.  One case per run, so that the peak is that case's own:
//
//   bench_hostile_pictures CASE
//
//   png-text, png-ztxt, png-itxt, png-splt
//       a PNG of about 100 bytes with a chunk of that type declaring 2 GB
//   png-compressed-tail
//       a 1000 x 1000 PNG whose image data inflates on by 1 GB of zeros
//   jpeg-scans-10, jpeg-scans-100, jpeg-scans-499
//       a 4096 x 4096 progressive grey JPEG in that many scans
//   blorb-tail
//       eleven pictures of a story file on disk, each a 1 MB PNG followed
//       by 1 GB of filler in its resource, shown in three repaints through
//       the ten-entry picture cache (the file is made in TMPDIR and removed)
#include <allegro.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "drivers/allegro/image_decode.h"
#include "drivers/allegro/picture_cache.h"
#include "glk/blorb/blorb.h"
#include "glk/core/stream_record.h"
#include "tests/drivers/allegro/picture_fixtures.h"
#include "tests/support/process_memory.h"

namespace {

constexpr uint32_t kTwoGigabytes = 0x7FFFFFF0u;
constexpr uint64_t kGigabyte = uint64_t(1) << 30;

// Colour noise: compresses badly, so the PNG is about 3 bytes a pixel.
rgba noise(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
    return rgba{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), 255};
}

picture_bytes small_png() {
    png_spec spec;
    spec.width = 1, spec.height = 1;
    return make_png(spec, solid({1, 2, 3, 255}));
}

// The chunk's data stops after a few bytes, as in the 104-byte file.
picture_bytes declaring_png(const char *type) { return png_with_chunk(small_png(), type, {'a', 0, 'b'}, kTwoGigabytes); }

picture_bytes compressed_tail_png() {
    png_spec spec;
    spec.width = 1000, spec.height = 1000;
    return png_with_compressed_tail(make_png(spec, busy()), kGigabyte, 9);
}

picture_bytes scans_jpeg(int scans) { return make_jpeg_scans(4096, 4096, scans, solid({90, 90, 90, 255})); }

struct outcome {
    const char *result;
    double ms;
    size_t bytes;
};

outcome decode_once(const picture_bytes &bytes, BITMAP *(*decode)(image_reader *)) {
    reset_peak_memory();
    image_reader reader = image_reader_memory(bytes.data(), bytes.size());
    const auto start = std::chrono::steady_clock::now();
    BITMAP *bitmap = decode(&reader);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (bitmap) destroy_bitmap(bitmap);
    return {bitmap ? "decoded" : "refused", ms, bytes.size()};
}

void put32(std::FILE *file, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) std::fputc(int(value >> shift) & 0xFF, file);
}

// A Blorb file whose eleven picture resources share one chunk: the PNG, then
// `tail` zero bytes.
bool write_blorb(const char *path, const picture_bytes &png, uint64_t tail) {
    constexpr uint32_t kPictures = 11;
    const uint32_t index_length = 4 + 12 * kPictures;
    const uint64_t chunk_length = png.size() + tail;
    const uint32_t chunk_start = 12 + 8 + index_length;
    std::FILE *file = std::fopen(path, "wb");
    if (!file) return false;
    std::fputs("FORM", file);
    put32(file, uint32_t(4 + 8 + index_length + 8 + chunk_length + (chunk_length & 1)));
    std::fputs("IFRSRIdx", file);
    put32(file, index_length);
    put32(file, kPictures);
    for (uint32_t n = 1; n <= kPictures; n++) {
        std::fputs("Pict", file);
        put32(file, n);
        put32(file, chunk_start);
    }
    std::fputs("PNG ", file);
    put32(file, uint32_t(chunk_length));
    std::fwrite(png.data(), 1, png.size(), file);
    static const char zeros[1 << 20] = {};
    for (uint64_t left = tail + (chunk_length & 1); left > 0;) {
        const size_t n = size_t(std::min<uint64_t>(left, sizeof zeros));
        std::fwrite(zeros, 1, n, file);
        left -= n;
    }
    return std::fclose(file) == 0;
}

outcome repaint_blorb_tail() {
    png_spec spec;
    spec.width = 590, spec.height = 590;
    const picture_bytes png = make_png(spec, noise);
    const char *folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/vell-bench-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return {"no temporary file", 0, 0};
    close(fd);
    outcome out = {"no story file", 0, png.size()};
    if (write_blorb(path.c_str(), png, kGigabyte)) {
        strid_t story = stream_open_pathname(path.c_str(), 0, 0);
        if (story && set_resource_map(story) == blorb_err_None) {
            reset_peak_memory();
            const auto start = std::chrono::steady_clock::now();
            int shown = 0;
            for (int repaint = 0; repaint < 3; repaint++)
                for (glui32 n = 1; n <= 11; n++) shown += image_cache_get(n) != nullptr;
            out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            out.result = shown == 33 ? "33 of 33 shown" : "not all shown";
        }
    }
    std::remove(path.c_str());
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    set_color_depth(16);
    const std::string name = argc == 2 ? argv[1] : "";
    const struct {
        const char *name;
        std::function<outcome()> run;
    } cases[] = {
        {"png-text", [] { return decode_once(declaring_png("tEXt"), png_load); }},
        {"png-ztxt", [] { return decode_once(declaring_png("zTXt"), png_load); }},
        {"png-itxt", [] { return decode_once(declaring_png("iTXt"), png_load); }},
        {"png-splt", [] { return decode_once(declaring_png("sPLT"), png_load); }},
        {"png-compressed-tail", [] { return decode_once(compressed_tail_png(), png_load); }},
        {"jpeg-scans-10", [] { return decode_once(scans_jpeg(10), jpeg_load); }},
        {"jpeg-scans-100", [] { return decode_once(scans_jpeg(100), jpeg_load); }},
        {"jpeg-scans-499", [] { return decode_once(scans_jpeg(499), jpeg_load); }},
        {"blorb-tail", repaint_blorb_tail},
    };
    for (const auto &c : cases) {
        if (name != c.name) continue;
        const outcome out = c.run();
        std::printf("%-20s %10zu bytes  %-16s %10.1f ms  peak %6ld MB\n", c.name, out.bytes, out.result,
                    out.ms, status_kilobytes("VmHWM:") / 1024);
        return 0;
    }
    std::fprintf(stderr, "usage: bench_hostile_pictures CASE; cases:");
    for (const auto &c : cases) std::fprintf(stderr, " %s", c.name);
    std::fprintf(stderr, "\n");
    return 2;
}
