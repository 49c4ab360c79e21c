/*
 * Builds test pictures in memory. make_png turns a pixel_source into packed rows with png_row and
 * hands them to libpng; make_jpeg and make_jpeg_scans feed rows to libjpeg through jpeg_compress
 * with different settings. The other functions copy a finished file and alter chosen bytes. PNG
 * edits walk the chunk list with find_chunk, rewrite fields big-endian, and give new chunks a zlib
 * crc32 over type and data.
 */
#include "tests/drivers/allegro/picture_fixtures.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// libpng's write callback: the io pointer set by png_set_write_fn is the output vector, so each
// block libpng writes is appended to it.
void png_append(png_structp png, png_bytep data, png_size_t length) {
    auto *out = static_cast<picture_bytes *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void png_no_flush(png_structp) {}

uint32_t palette_size(const png_spec &spec) {
    // Depth 1 gives 2 entries, depth 2 gives 4, and depths 4 and 8 give 16, so the palette never
    // passes 16 colours.
    return spec.bit_depth >= 4 ? 16 : 1u << spec.bit_depth;
}

// One row in the file's layout: samples of `depth` bits, big-endian, packed.
std::vector<uint8_t> png_row(const png_spec &spec, const pixel_source &pixels, uint32_t y) {
    const int channels = spec.color_type == PNG_COLOR_TYPE_RGB ? 3
                         : spec.color_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : spec.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const int depth = spec.bit_depth;
    // Rounded up to whole bytes: width 5 at one channel and depth 2 is 10 bits, 2 bytes. The zero
    // fill matters because sub-byte samples are ORed in.
    std::vector<uint8_t> row((size_t(spec.width) * channels * depth + 7) / 8);
    size_t bit = 0;
    auto put = [&](uint32_t sample) {
        if (depth == 16) {
            row[bit / 8] = uint8_t(sample >> 8);
            row[bit / 8 + 1] = uint8_t(sample);
        } else if (depth == 8) {
            row[bit / 8] = uint8_t(sample);
        } else {
            // Packs from the high bits down: at depth 2 the first sample lands in bits 7-6 (shift
            // 8 - 2 - 0), the next in bits 5-4.
            row[bit / 8] |= uint8_t(sample << (8 - depth - bit % 8));
        }
        bit += size_t(depth);
    };
    const uint32_t top = (1u << depth) - 1;
    auto scale = [&](uint8_t v) {
        // Palette indices wrap at the palette's size; other samples scale 0-255 to 0-top with
        // rounding, e.g. at depth 4 the value 128 becomes (128 * 15 + 127) / 255 = 8.
        return spec.color_type == PNG_COLOR_TYPE_PALETTE ? v % palette_size(spec) : (v * top + 127) / 255;
    };
    for (uint32_t x = 0; x < spec.width; x++) {
        const rgba p = pixels(x, y);
        switch (spec.color_type) {
        case PNG_COLOR_TYPE_RGB_ALPHA: put(scale(p.r)), put(scale(p.g)), put(scale(p.b)), put(scale(p.a)); break;
        case PNG_COLOR_TYPE_RGB: put(scale(p.r)), put(scale(p.g)), put(scale(p.b)); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: put(scale(p.r)), put(scale(p.a)); break;
        default: put(scale(p.r)); break;
        }
    }
    return row;
}

// jpeg_mem_dest fills these with a buffer libjpeg allocates, which the caller frees.
struct jpeg_memory_target {
    unsigned char *data = nullptr;
    unsigned long size = 0;
};

size_t find_chunk(const picture_bytes &png, const char *type) {
    // Chunks start after the 8-byte signature; each is length, type, data and CRC, so 12 bytes
    // plus its data.
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + size_t(length);
    }
    // Not finding the chunk is signalled by the size of the bytes.
    return png.size();
}

void put32(picture_bytes &bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

}  // namespace

rgba fixture_palette(uint32_t index) {
    // No component passes 255 for indices 0-15: index 15 gives 240, 15, 127.
    return rgba{uint8_t(index * 16), uint8_t(255 - index * 16), uint8_t(index * 8 + 7), 255};
}

// libpng's error exit jumps back here, so this frame holds nothing that
// needs destroying.
bool png_write_rows(const png_spec &spec, png_bytep *rows, picture_bytes *out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, png_append, png_no_flush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (spec.color_type == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[16];
        const uint32_t count = palette_size(spec);
        for (uint32_t i = 0; i < count; i++) {
            const rgba c = fixture_palette(i);
            colours[i] = png_color{c.r, c.g, c.b};
        }
        png_set_PLTE(png, info, colours, int(count));
    }
    if (spec.gamma_chunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

picture_bytes make_png(const png_spec &spec, const pixel_source &pixels) {
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t y = 0; y < spec.height; y++) rows.push_back(png_row(spec, pixels, y));
    std::vector<png_bytep> pointers;
    for (auto &row : rows) pointers.push_back(row.data());
    picture_bytes out;
    // A failed write can leave part of a file in out, so it is cleared and failure means an empty
    // result.
    if (!png_write_rows(spec, pointers.data(), &out)) out.clear();
    return out;
}

namespace {

// A JPEG through libjpeg into memory: grey from the red component, or
// colour; `settings` changes libjpeg's defaults before the compression.
picture_bytes jpeg_compress(uint32_t width, uint32_t height, bool colour, const pixel_source &pixels,
                            const std::function<void(jpeg_compress_struct &)> &settings) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_memory_target target;
    jpeg_mem_dest(&info, &target.data, &target.size);
    info.image_width = width;
    info.image_height = height;
    // Set before jpeg_set_defaults, which picks its defaults from the colour space; settings runs
    // after it, so its choices win.
    info.input_components = colour ? 3 : 1;
    info.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    settings(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * info.input_components);
    // libjpeg advances next_scanline with each written row, so it is both the loop counter and the
    // y given to pixels.
    while (info.next_scanline < height) {
        for (uint32_t x = 0; x < width; x++) {
            const rgba p = pixels(x, info.next_scanline);
            if (colour) {
                row[x * 3] = p.r, row[x * 3 + 1] = p.g, row[x * 3 + 2] = p.b;
            } else {
                row[x] = p.r;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    picture_bytes out(target.data, target.data + target.size);
    std::free(target.data);
    return out;
}

}  // namespace

picture_bytes make_jpeg(uint32_t width, uint32_t height, bool colour, bool progressive,
                        const pixel_source &pixels) {
    return jpeg_compress(width, height, colour, pixels, [progressive](jpeg_compress_struct &info) {
        // TRUE limits the quantisation tables to baseline values.
        jpeg_set_quality(&info, 95, TRUE);
        if (progressive) jpeg_simple_progression(&info);
    });
}

pixel_source solid(rgba colour) {
    return [colour](uint32_t, uint32_t) { return colour; };
}

pixel_source quarters(uint32_t width, uint32_t height) {
    return [width, height](uint32_t x, uint32_t y) {
        // The split is at width / 2, so with width 5 the right half gets columns 2-4.
        const bool right = x >= width / 2, bottom = y >= height / 2;
        if (!bottom) return right ? rgba{0, 255, 0, 255} : rgba{255, 0, 0, 255};
        return right ? rgba{255, 255, 255, 255} : rgba{0, 0, 255, 128};
    };
}

pixel_source busy() {
    return [](uint32_t x, uint32_t y) {
        // Each component wraps modulo 256, e.g. at (40, 0) red is 280 - 256 = 24.
        return rgba{uint8_t(x * 7 + y), uint8_t(y * 5 ^ x), uint8_t((x * y) >> 2), uint8_t(x + y)};
    };
}

picture_bytes truncated(const picture_bytes &bytes, size_t keep) {
    return picture_bytes(bytes.begin(), bytes.begin() + std::min(keep, bytes.size()));
}

picture_bytes png_bad_crc(const picture_bytes &png) {
    picture_bytes out = png;
    const size_t at = find_chunk(out, "IDAT");
    // No IDAT chunk: find_chunk returned the size, and the copy comes back unchanged.
    if (at + 8 > out.size()) return out;
    const uint32_t length = uint32_t(out[at]) << 24 | uint32_t(out[at + 1]) << 16 |
                            uint32_t(out[at + 2]) << 8 | out[at + 3];
    // Flips the lowest bit of the CRC's first byte, which follows the 8-byte chunk header and the
    // data.
    out[at + 8 + length] ^= 0x01;
    return out;
}

picture_bytes png_with_size(const picture_bytes &png, uint32_t width, uint32_t height) {
    picture_bytes out = png;
    const size_t at = find_chunk(out, "IHDR");
    put32(out, at + 8, width);
    put32(out, at + 12, height);
    // The CRC after the 13 data bytes covers the 4-byte type and that data, 17 bytes.
    put32(out, at + 8 + 13, uint32_t(crc32(0, &out[at + 4], 4 + 13)));
    return out;
}

picture_bytes jpeg_with_size(const picture_bytes &jpeg, uint16_t width, uint16_t height) {
    picture_bytes out = jpeg;
    // Starts past the 2-byte SOI and stops at the first SOF0 (baseline) or SOF2 (progressive)
    // marker; at + 9 < size keeps every byte written below in range.
    for (size_t at = 2; at + 9 < out.size(); at++) {
        if (out[at] == 0xFF && (out[at + 1] == 0xC0 || out[at + 1] == 0xC2)) {
            // The marker is followed by a 2-byte length and a 1-byte precision, then height and
            // width, each big-endian.
            out[at + 5] = uint8_t(height >> 8), out[at + 6] = uint8_t(height);
            out[at + 7] = uint8_t(width >> 8), out[at + 8] = uint8_t(width);
            break;
        }
    }
    return out;
}

namespace {

uint32_t get32(const picture_bytes &bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

void append_chunk(picture_bytes &out, const char *type, const uint8_t *data, size_t length,
                  uint32_t declared) {
    const size_t at = out.size();
    out.resize(at + 8);
    // The length field gets declared while only length data bytes follow, so a chunk can claim
    // more than it holds; the CRC still matches the bytes present.
    put32(out, at, declared);
    std::memcpy(&out[at + 4], type, 4);
    out.insert(out.end(), data, data + length);
    out.resize(out.size() + 4);
    put32(out, out.size() - 4, uint32_t(crc32(0, &out[at + 4], uInt(4 + length))));
}

// Runs `bytes` through a zlib stream, `deflate` or `inflate`, appending its
// output to `out`; false when the stream fails.
template <typename Step>
bool zlib_run(z_stream &z, const uint8_t *bytes, size_t length, int flush, Step step,
              picture_bytes &out) {
    uint8_t buffer[65536];
    z.next_in = const_cast<uint8_t *>(bytes);
    z.avail_in = uInt(length);
    for (;;) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        // Each pass gives step a fresh 64 KB output buffer and keeps what it wrote.
        const int result = step(&z, flush);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        if (result == Z_STREAM_END) return true;
        if (result != Z_OK && result != Z_BUF_ERROR) return false;
        // Input used up with room left in the buffer means step wrote all it could; a full buffer
        // may leave output pending, so the loop runs again.
        if (z.avail_in == 0 && z.avail_out != 0) return true;
    }
}

}  // namespace

picture_bytes png_with_chunk(const picture_bytes &png, const char *type, const picture_bytes &data,
                             uint32_t declared) {
    // The new chunk goes right after IHDR: its 8-byte header, 13 data bytes and 4-byte CRC.
    const size_t after_header = find_chunk(png, "IHDR") + 12 + 13;
    picture_bytes out(png.begin(), png.begin() + long(after_header));
    // A declared length of 0 stands for the data's real size.
    append_chunk(out, type, data.data(), data.size(), declared ? declared : uint32_t(data.size()));
    out.insert(out.end(), png.begin() + long(after_header), png.end());
    return out;
}

picture_bytes png_with_compressed_tail(const picture_bytes &png, uint64_t tail, int level) {
    // The image data as it was compressed, then as rows.
    picture_bytes compressed, rows, out;
    size_t first = 0, end = 0;
    // Concatenates the data of every IDAT, remembering where the first one starts and the last one
    // ends.
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + get32(png, at)) {
        if (std::memcmp(&png[at + 4], "IDAT", 4) != 0) continue;
        // 0 can mean unset here, since no chunk starts before offset 8.
        if (!first) first = at;
        end = at + 12 + get32(png, at);
        compressed.insert(compressed.end(), &png[at + 8], &png[at + 8] + get32(png, at));
    }
    z_stream z = {};
    inflateInit(&z);
    // Inflates to the raw rows, each with its filter byte, which are then deflated again below.
    zlib_run(z, compressed.data(), compressed.size(), Z_NO_FLUSH, inflate, rows);
    inflateEnd(&z);

    compressed.clear();
    z = {};
    deflateInit(&z, level);
    zlib_run(z, rows.data(), rows.size(), Z_NO_FLUSH, deflate, compressed);
    const std::vector<uint8_t> zeros(1 << 20, 0);
    // Zeros follow the rows, 1 MB at a time, so a decoder that keeps inflating past the last row
    // finds them.
    for (uint64_t left = tail; left > 0;) {
        const size_t n = size_t(std::min<uint64_t>(left, zeros.size()));
        zlib_run(z, zeros.data(), n, Z_NO_FLUSH, deflate, compressed);
        left -= n;
    }
    // Z_FINISH with no input ends the stream; zlib_run loops until deflate reports the end.
    zlib_run(z, nullptr, 0, Z_FINISH, deflate, compressed);
    deflateEnd(&z);

    // Chunks of 64 KB, as encoders write them.
    out.assign(png.begin(), png.begin() + long(first));
    // A 256 KB tail at level 0 is stored uncompressed, giving a little over 262144 bytes: four
    // full chunks and a short fifth.
    for (size_t at = 0; at < compressed.size(); at += 65536) {
        const size_t n = std::min<size_t>(65536, compressed.size() - at);
        append_chunk(out, "IDAT", &compressed[at], n, uint32_t(n));
    }
    // What followed the last IDAT, including IEND, is kept.
    out.insert(out.end(), png.begin() + long(end), png.end());
    return out;
}

picture_bytes jpeg_with_filler(const picture_bytes &jpeg, size_t filler) {
    // Drops the last two bytes, the EOI marker FF D9, and puts it back after the filler.
    picture_bytes out(jpeg.begin(), jpeg.end() - 2);
    // i % 255 runs 0 to 254, so no filler byte is 0xFF and none can start a marker.
    for (size_t i = 0; i < filler; i++) out.push_back(uint8_t(i % 255));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

picture_bytes make_jpeg_scans(uint32_t width, uint32_t height, int scans, const pixel_source &pixels) {
    // The DC scan, then the AC coefficients: in bands while there are
    // fewer scans than coefficients, else one scan each with up to ten
    // refinements spread over them.
    constexpr int kCoefficients = 63, kMostRefinements = 10;
    std::vector<jpeg_scan_info> script;
    auto add = [&](int from, int to, int high, int low) {
        jpeg_scan_info scan = {};
        scan.comps_in_scan = 1;
        scan.Ss = from, scan.Se = to, scan.Ah = high, scan.Al = low;
        script.push_back(scan);
    };
    add(0, 0, 0, 0);
    // AC scans number scans - 1, held between 1 and 63 * 11 = 693, which makes 2 to 694 scans in
    // all.
    const int ac = std::clamp(scans - 1, 1, kCoefficients * (kMostRefinements + 1));
    if (ac <= kCoefficients) {
        for (int band = 0; band < ac; band++)
            add(1 + band * kCoefficients / ac, (band + 1) * kCoefficients / ac, 0, 0);
    } else {
        const int refinements = ac - kCoefficients;
        for (int k = 1; k <= kCoefficients; k++) {
            // Refinements are shared out evenly, the lowest coefficients taking one extra: scans =
            // 70 gives ac = 69 and 6 refinements, one each for coefficients 1-6. Each
            // coefficient's first scan leaves out its low bits, then one scan per bit follows down
            // to bit 0, so coefficient k takes 1 + bits scans and all together take ac.
            const int bits = refinements / kCoefficients + (k <= refinements % kCoefficients ? 1 : 0);
            add(k, k, 0, bits);
            for (int bit = bits; bit > 0; bit--) add(k, k, bit, bit - 1);
        }
    }

    // libjpeg reads the script when compression starts, inside this call, so the local vector
    // lives long enough.
    return jpeg_compress(width, height, false, pixels, [&script](jpeg_compress_struct &info) {
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    });
}
