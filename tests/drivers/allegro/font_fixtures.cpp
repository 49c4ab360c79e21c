/*
 * Builds Allegro datafile byte streams by hand for the font tests: big-endian number writers, font
 * object contents, and datafile framing with optional per-object packing. Packing uses only
 * literal runs, either per object or over the whole stream. library_packed writes the same objects
 * through Allegro's own packfile calls, so the tests can compare both packings. It needs Allegro
 * started. objects_of splits a stored stream back into objects for it, and read_file and
 * temporary_name move the bytes through a temporary file.
 */
#include "tests/drivers/allegro/font_fixtures.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace font_fixture {

// Writes the value most significant byte first: 0x01020304 gives 01 02 03 04.
void put32(bytes &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Only the low 16 bits are written, high byte first, and any higher bits are dropped.
void put16(bytes &out, uint32_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// Each character goes through uint8_t before shifting, so a byte above 127 cannot sign-extend into
// the higher bytes of the tag.
uint32_t tag(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint8_t(name[3]);
}

// A font is a 16-bit 0 and a 16-bit range count. Each range then has a depth byte, first and last
// as 32-bit numbers, and for every glyph a 16-bit width, a 16-bit height and its pixel bytes.
bytes font(const std::vector<range> &ranges) {
    bytes out;
    put16(out, 0);
    put16(out, uint32_t(ranges.size()));
    for (const range &r : ranges) {
        out.push_back(uint8_t(r.depth));
        put32(out, uint32_t(r.first));
        put32(out, uint32_t(r.last));
        bool mono = r.depth == 1 || r.depth == 255;
        // A monochrome row takes whole bytes: w = 6, h = 8 gives (6 + 7) / 8 × 8 = 8 bytes, where
        // depth 8 takes 6 × 8 = 48.
        size_t size = mono ? size_t((r.w + 7) / 8) * r.h : size_t(r.w) * r.h;
        // A negative written count writes every glyph from first to last. Otherwise exactly that
        // many glyphs are written, which can be fewer or more than the range declares. Counting in
        // 64 bits keeps last + 1 from overflowing when last is INT32_MAX.
        int64_t end = r.written < 0 ? int64_t(r.last) + 1 : r.first + r.written;
        for (int64_t c = r.first; c < end; c++) {
            put16(out, r.w);
            put16(out, r.h);
            // Pixel byte i is the code shifted right by i % 8. For ' ' (32) this gives 32, 16, 8,
            // 4, 2, 1, 0, 0, repeating.
            for (size_t i = 0; i < size; i++) out.push_back(uint8_t(c >> (i % 8)));
        }
    }
    return out;
}

bytes text(const std::string &s) { return bytes(s.begin(), s.end()); }

// A 0xFF flag byte goes before each group of up to eight bytes. Ten bytes become FF, eight bytes,
// FF, two bytes: 12 in all. Empty input gives empty output.
bytes pack_literals(const bytes &plain) {
    bytes out;
    for (size_t i = 0; i < plain.size(); i++) {
        if (i % 8 == 0) out.push_back(0xFF);
        out.push_back(plain[i]);
    }
    return out;
}

// After the "slh.ALL." magic and the count, each property is written as the "prop" tag, its type,
// its length and its text, ahead of the object's own type, stored size, unpacked size and bytes.
bytes datafile(int32_t count, const std::vector<object> &objects) {
    bytes out = text("slh.ALL.");
    put32(out, uint32_t(count));
    for (const object &o : objects) {
        for (const auto &[type, value] : o.properties) {
            put32(out, tag("prop"));
            put32(out, type);
            put32(out, uint32_t(value.size()));
            out.insert(out.end(), value.begin(), value.end());
        }
        put32(out, o.type);
        bytes stored = o.packed ? pack_literals(o.contents) : o.contents;
        put32(out, uint32_t(stored.size()));
        // A packed object stores its unpacked size negated. 20 bytes packed are stored as 23 (20
        // plus three flag bytes), followed by -20 as an unsigned number.
        put32(out, o.packed ? uint32_t(-int32_t(o.contents.size())) : uint32_t(o.contents.size()));
        out.insert(out.end(), stored.begin(), stored.end());
    }
    return out;
}

bytes datafile(const std::vector<object> &objects) { return datafile(int32_t(objects.size()), objects); }

// The first four bytes of the stored stream are replaced by "slh!" and the rest is packed as
// literals, so stored must hold at least four bytes.
bytes packed_whole(const bytes &stored) {
    bytes out = text("slh!");
    bytes rest = pack_literals(bytes(stored.begin() + 4, stored.end()));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

bytes small_font_file() {
    return datafile({{tag("DATA"), text("1\n")}, {tag("FONT"), font({{8, ' ', '~', 6, 8}})}});
}

// If the file cannot be opened the stream starts at its end, so the result is empty.
bytes read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// mkstemp creates an empty file under a unique name. Only the name is returned, and the caller
// removes the file.
std::string temporary_name() {
    char name[] = "/tmp/vell-font-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}

}  // namespace

// The count is read at offset 8 and the objects start at 12. Each object has a 12-byte head of
// type, unpacked size and stored size, and the stored size is read from offset 8 of that head. The
// stream must hold no properties and no packed objects, and no bounds are checked.
std::vector<object> objects_of(const bytes &stored) {
    auto at32 = [&](size_t at) {
        return uint32_t(stored[at]) << 24 | uint32_t(stored[at + 1]) << 16 | uint32_t(stored[at + 2]) << 8 |
               stored[at + 3];
    };
    std::vector<object> objects;
    size_t at = 12;
    for (uint32_t n = at32(8); n > 0; n--) {
        uint32_t size = at32(at + 8);
        objects.push_back({at32(at), bytes(stored.begin() + long(at + 12), stored.begin() + long(at + 12 + size))});
        at += 12 + size;
    }
    return objects;
}

bytes library_packed(const bytes &stored, bool whole) {
    std::string name = temporary_name();
    PACKFILE *f = pack_fopen(name.c_str(), whole ? F_WRITE_PACKED : F_WRITE_NOPACK);
    if (whole) {
        // The first four bytes of the stream are left out, because the packfile opened here begins
        // the file with its own magic.
        pack_fwrite(stored.data() + 4, long(stored.size() - 4), f);
    } else {
        std::vector<object> objects = objects_of(stored);
        pack_mputl(DAT_MAGIC, f);
        pack_mputl(long(objects.size()), f);
        for (object &o : objects) {
            pack_mputl(long(o.type), f);
            // Each object's contents go into a chunk packed on its own. Closing the chunk writes
            // its sizes ahead of its data and returns the parent file, which the next object is
            // written to.
            PACKFILE *chunk = pack_fopen_chunk(f, TRUE);
            pack_fwrite(o.contents.data(), long(o.contents.size()), chunk);
            f = pack_fclose_chunk(chunk);
        }
    }
    pack_fclose(f);
    // The file is read back only after pack_fclose has flushed it.
    bytes packed = read_file(name);
    std::remove(name.c_str());
    return packed;
}

}  // namespace font_fixture
