// Reads a font datafile the way the graphics library's loader does, byte
// for byte, but refusing instead of trusting: every count and size is
// checked against what is left before anything is taken.
#include "drivers/allegro/font_datafile_check.h"

#include <algorithm>

#include "glk/blorb/blorb.h"

namespace {

// Datafile tags are four-character codes, as Blorb's chunk types are.
constexpr uint32_t kStored = blorbId('s', 'l', 'h', '.');
constexpr uint32_t kPacked = blorbId('s', 'l', 'h', '!');
constexpr uint32_t kDatafile = blorbId('A', 'L', 'L', '.');
constexpr uint32_t kProperty = blorbId('p', 'r', 'o', 'p');
constexpr uint32_t kData = blorbId('D', 'A', 'T', 'A');
constexpr uint32_t kFont = blorbId('F', 'O', 'N', 'T');

// What one glyph costs the library beyond its pixels: the bitmap record
// and a pointer per row.
constexpr int64_t kGlyphRecordBytes = 256;

// Bytes read front to back, each take checked against the end.
struct byte_reader {
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    bool has(size_t n) const { return n <= size - at; }
    bool skip(size_t n) {
        if (!has(n)) return false;
        at += n;
        return true;
    }
    bool u8(uint32_t *value) {
        if (!has(1)) return false;
        *value = data[at++];
        return true;
    }
    bool u16(uint32_t *value) {
        if (!has(2)) return false;
        *value = uint32_t(data[at]) << 8 | data[at + 1];
        at += 2;
        return true;
    }
    bool u32(uint32_t *value) {
        if (!has(4)) return false;
        *value = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        return true;
    }
    bool i32(int32_t *value) {
        uint32_t raw;
        if (!u32(&raw)) return false;
        *value = int32_t(raw);
        return true;
    }
};

// The library's LZSS unpacking: a 4096-byte ring whose first 4078 bytes
// start as zeros (the rest is left as the allocator gave it, so a reference
// to a byte of it not yet written is refused rather than guessed), a flag
// byte before every eight tokens, a literal byte or a two-byte reference of
// 3 to 18 bytes.  It stops the moment the wanted count is out, so that it
// leaves the input where the library leaves it.
struct lzss_unpacker {
    static constexpr uint32_t kRing = 4096, kLongest = 18;
    uint8_t ring[kRing] = {};
    bool written[kRing] = {};
    uint32_t r = kRing - kLongest;
    uint32_t flags = 0;
    uint32_t copy_from = 0, copy_left = 0;   // a reference being copied
    bool broken = false;

    lzss_unpacker() { std::fill(written, written + (kRing - kLongest), true); }

    void put(uint8_t c, std::vector<uint8_t> *out) {
        ring[r] = c;
        written[r] = true;
        r = (r + 1) & (kRing - 1);
        out->push_back(c);
    }

    // Appends up to `want` bytes; fewer when the input ends (or a reference
    // is refused).
    void unpack(byte_reader &in, size_t want, std::vector<uint8_t> *out) {
        size_t goal = out->size() + want;
        while (out->size() < goal && !broken) {
            if (copy_left > 0) {
                uint32_t from = copy_from++ & (kRing - 1);
                copy_left--;
                if (!written[from]) broken = true;
                else put(ring[from], out);
                continue;
            }
            uint32_t c;
            if (((flags >>= 1) & 256) == 0) {
                if (!in.u8(&c)) return;
                flags = c | 0xFF00;
            }
            if (flags & 1) {
                if (!in.u8(&c)) return;
                put(uint8_t(c), out);
            } else {
                uint32_t i, j;
                if (!in.u8(&i) || !in.u8(&j)) return;
                copy_from = i | (j & 0xF0) << 4;
                copy_left = (j & 0x0F) + 3;
            }
        }
    }
};

struct check_state {
    int64_t glyph_bytes = 0;
};

bool glyph_fits(byte_reader &font, bool mono, check_state &state) {
    uint32_t w, h;
    if (!font.u16(&w) || !font.u16(&h)) return false;
    if (w > uint32_t(kFontGlyphSideLargest) || h > uint32_t(kFontGlyphSideLargest)) return false;
    size_t pixels = mono ? size_t((w + 7) / 8) * h : size_t(w) * h;
    if (!font.skip(pixels)) return false;
    state.glyph_bytes += kGlyphRecordBytes + int64_t(h) * 8 + int64_t(w) * h;
    return state.glyph_bytes <= kFontGlyphBudget;
}

// A font of the current format: a height of 0, then its ranges.  Ranges
// of one font must be of one kind, since the library gives the font the
// drawing code of its last range whatever the others hold.
bool font_fits(byte_reader font, check_state &state) {
    uint32_t height, ranges;
    if (!font.u16(&height) || height != 0) return false;
    if (!font.u16(&ranges) || ranges < 1 || ranges > uint32_t(kFontRangesMost)) return false;
    int kind = -1;
    for (uint32_t n = 0; n < ranges; n++) {
        uint32_t depth;
        int32_t first, last;
        if (!font.u8(&depth)) return false;
        bool mono = depth == 1 || depth == 255;
        if (!mono && depth != 0 && depth != 8) return false;
        if (kind >= 0 && kind != int(mono)) return false;
        kind = mono;
        if (!font.i32(&first) || !font.i32(&last)) return false;
        if (first < 0 || last < first || last > kFontCodeLargest) return false;
        for (int64_t c = first; c <= last; c++)
            if (!glyph_fits(font, mono, state)) return false;
    }
    return true;
}

// One object's bytes, stored or packed on its own; the reader moves past
// them.  `stream_packed`: the whole stream was unpacked already, and the
// library does not unpack twice as this check would.
bool object_bytes(byte_reader &stream, bool stream_packed, std::vector<uint8_t> *bytes) {
    int32_t file_size, data_size;
    if (!stream.i32(&file_size) || !stream.i32(&data_size)) return false;
    bytes->clear();
    if (data_size >= 0) {
        if (!stream.has(size_t(data_size))) return false;
        bytes->assign(stream.data + stream.at, stream.data + stream.at + data_size);
        stream.at += size_t(data_size);
        return true;
    }
    if (stream_packed || data_size == INT32_MIN || size_t(-int64_t(data_size)) > kFontStreamLargest) return false;
    size_t want = size_t(-int64_t(data_size));
    lzss_unpacker unpacker;
    unpacker.unpack(stream, want, bytes);
    return bytes->size() == want;
}

bool object_fits(uint32_t type, int32_t index, const std::vector<uint8_t> &bytes, check_state &state) {
    if (index == 0) return type == kData && !bytes.empty();
    if (type == kData) return true;
    if (type == kFont) return font_fits(byte_reader{bytes.data(), bytes.size()}, state);
    return false;
}

bool datafile_fits(byte_reader stream, bool packed, std::string *count_text) {
    uint32_t magic;
    int32_t count;
    if (!stream.u32(&magic) || magic != kDatafile) return false;
    if (!stream.i32(&count) || count < 1 || count > kFontObjectsMost) return false;
    check_state state;
    std::vector<uint8_t> bytes;
    for (int32_t index = 0; index < count; index++) {
        uint32_t type;
        int properties = 0;
        for (;;) {
            if (!stream.u32(&type)) return false;
            if (type != kProperty) break;
            int32_t size;
            if (++properties > kFontPropertiesMost || !stream.skip(4) || !stream.i32(&size)) return false;
            if (size < 0 || !stream.skip(size_t(size))) return false;
        }
        if (!object_bytes(stream, packed, &bytes) || !object_fits(type, index, bytes, state)) return false;
        if (index == 0) count_text->assign(bytes.begin(), bytes.end());
    }
    return true;
}

}  // namespace

bool font_datafile_check(const std::vector<uint8_t> &bytes, std::string *count_text) {
    if (bytes.size() > kFontFileLargest) return false;
    byte_reader file{bytes.data(), bytes.size()};
    uint32_t header;
    if (!file.u32(&header)) return false;
    if (header == kStored) return datafile_fits(file, false, count_text);
    if (header != kPacked) return false;
    // Packed whole: the library unpacks until the file ends, a reference
    // under way at the end included.
    std::vector<uint8_t> stream;
    lzss_unpacker unpacker;
    for (size_t before = 0; stream.size() <= kFontStreamLargest; before = stream.size()) {
        unpacker.unpack(file, 4096, &stream);
        if (stream.size() < before + 4096) break;
    }
    if (unpacker.broken || stream.size() > kFontStreamLargest) return false;
    return datafile_fits(byte_reader{stream.data(), stream.size()}, true, count_text);
}
