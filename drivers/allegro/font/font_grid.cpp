// Build-time tool: turns an X11 bitmap font (PCF, gzip-compressed, Latin-1
// encoded) into the 8-bit BMP glyph grid that Allegro's datafile tool grabs
// as a colour font.
//
//   font_grid FONT.pcf.gz OUT.bmp
//
// The grid holds the characters 32 to 255, one fixed-size cell each, sixteen
// to a row.  Cells are framed by lines of colour 255 sharing their borders;
// a glyph's ink is colour 1 on colour 0.  One pixel of colour 2 lies in the
// margin outside every frame: an image with two ink colours is grabbed as a
// colour font, which is what the screen driver expects to find.
//
// Codes the font has no glyph for (the C1 controls of Latin-1) get blank
// cells, so the grid is one unbroken range.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The grid covers 224 codes, so at sixteen to a row it has 14 rows of cells.
constexpr int first_code = 32, last_code = 255;
constexpr int cells_per_row = 16;
constexpr uint8_t frame = 255, ink = 1, marker = 2;

// Prints to standard error and returns false, so callers can end with return fail(...); main turns
// it into exit status 1 with the comma operator.
bool fail(const std::string &message) {
    std::fprintf(stderr, "font_grid: %s\n", message.c_str());
    return false;
}

// Inflates the file into `out` in 64 KiB pieces. Gathering more than 64 MiB counts as failure, as
// does a negative count from gzread. An empty stream succeeds with no bytes, which read_pcf then
// rejects as not a PCF font.
bool read_gzip(const char *path, std::vector<uint8_t> *out) {
    gzFile file = gzopen(path, "rb");
    if (!file) return fail(std::string("cannot open ") + path);
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
        out->insert(out->end(), buffer, buffer + n);
        if (out->size() > (64u << 20)) break;   // no X11 font is this big
    }
    gzclose(file);
    if (n < 0 || out->size() > (64u << 20)) return fail(std::string("cannot read ") + path);
    return true;
}

// A reader over one table of the file, in the byte order its format word
// names.  Reads past the end give 0 and mark the reader as broken.
struct table_reader {
    const std::vector<uint8_t> *bytes;
    uint64_t position, end;
    bool big_endian;
    bool broken;

    // Joins `size` bytes at the position into one value, most significant first when big_endian:
    // bytes 12 34 give 0x1234 big-endian and 0x3412 little-endian. The bounds check comes first,
    // so a short table is never read past, and a failed take leaves the position unmoved.
    uint32_t take(int size) {
        if (position + uint64_t(size) > end) {
            broken = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < size; i++) {
            uint32_t byte = (*bytes)[position + uint64_t(i)];
            value |= big_endian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
        }
        position += uint64_t(size);
        return value;
    }
    int32_t int32() { return int32_t(take(4)); }
    // The cast through int16_t sign-extends, so FF FE read big-endian gives -2, not 65534; callers
    // wanting an unsigned count mask with 0xFFFF.
    int32_t int16() { return int16_t(take(2)); }
    int32_t byte() { return int32_t(take(1)); }
};

// Table types of the table of contents, then bits of a table's format word; the word's low two
// bits give the row padding and bits 4 and 5 the scan unit, both decoded in glyph_pixel.
enum : uint32_t {
    pcf_accelerators = 1u << 1,
    pcf_metrics = 1u << 2,
    pcf_bitmaps = 1u << 3,
    pcf_encodings = 1u << 5,
    pcf_bdf_accelerators = 1u << 8,
    pcf_compressed_metrics = 0x100,
    pcf_byte_msb = 1u << 2,
    pcf_bit_msb = 1u << 3,
};

struct glyph_metrics {
    int32_t left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

struct pcf_font {
    int32_t ascent = 0, descent = 0;
    std::vector<glyph_metrics> metrics;
    std::vector<uint32_t> offsets;   // into bitmap_data
    std::vector<uint8_t> bitmap_data;
    uint32_t bitmap_format = 0;
    // Glyph index for each single-byte code, -1 where the encoding table names none.
    std::vector<int32_t> glyph_of_code = std::vector<int32_t>(256, -1);
};

struct table_entry {
    uint32_t type, format, size, offset;
};

// Opens the table of `type`, checking that it lies inside the file; the
// reader starts after the table's own format word.
bool open_table(const std::vector<uint8_t> &bytes, const std::vector<table_entry> &tables, uint32_t type,
                table_reader *reader, uint32_t *format) {
    // Only the first table of the type is looked at. A table running past the file or too short
    // for its format word gives false, so the caller treats the type as missing; for the
    // accelerators it then tries the other type.
    for (const table_entry &t : tables) {
        if (t.type != type) continue;
        uint64_t end = uint64_t(t.offset) + t.size;
        if (end > bytes.size() || t.size < 4) return false;
        // The format word itself is read little-endian; its byte-order bit decides how the rest of
        // the table is read.
        table_reader format_reader{&bytes, t.offset, end, false, false};
        *format = format_reader.take(4);
        *reader = table_reader{&bytes, uint64_t(t.offset) + 4, end, (*format & pcf_byte_msb) != 0, false};
        return true;
    }
    return false;
}

glyph_metrics read_metrics(table_reader &r, bool compressed) {
    glyph_metrics m;
    // Compressed metrics are single bytes biased by 0x80, so a stored 0x7E is -2 and 0x85 is 5;
    // full metrics are six signed 16-bit values, the last skipped.
    if (compressed) {
        m.left = r.byte() - 0x80;
        m.right = r.byte() - 0x80;
        m.width = r.byte() - 0x80;
        m.ascent = r.byte() - 0x80;
        m.descent = r.byte() - 0x80;
    } else {
        m.left = r.int16();
        m.right = r.int16();
        m.width = r.int16();
        m.ascent = r.int16();
        m.descent = r.int16();
        r.int16();   // attributes
    }
    return m;
}

bool read_pcf(const std::vector<uint8_t> &bytes, pcf_font *font) {
    table_reader header{&bytes, 0, bytes.size(), false, false};
    if (header.take(4) != 0x70636601u) return fail("not a PCF font");
    uint32_t count = header.take(4);
    // The cap keeps a damaged header from making the loop run long. Braced initialisation
    // evaluates the four takes left to right, so each entry gets type, format, size and offset in
    // file order; a table of contents running past the file shows as header.broken.
    if (count > 64) return fail("too many tables");
    std::vector<table_entry> tables;
    for (uint32_t i = 0; i < count; i++) {
        table_entry t{header.take(4), header.take(4), header.take(4), header.take(4)};
        tables.push_back(t);
    }
    if (header.broken) return fail("table of contents cut short");

    table_reader r{};
    uint32_t format = 0;
    // The BDF accelerator table is preferred and the plain one taken when it is missing; both are
    // read alike here, skipping eight single bytes before the font's ascent and descent.
    if (!open_table(bytes, tables, pcf_bdf_accelerators, &r, &format) &&
        !open_table(bytes, tables, pcf_accelerators, &r, &format))
        return fail("no accelerator table");
    for (int i = 0; i < 8; i++) r.byte();
    font->ascent = r.int32();
    font->descent = r.int32();

    if (!open_table(bytes, tables, pcf_metrics, &r, &format)) return fail("no metrics table");
    bool compressed = (format & pcf_compressed_metrics) != 0;
    // A compressed table counts its glyphs in 16 bits, masked so a count above 32767 is not
    // negative. Reading stops when the table runs out, leaving fewer metrics, and the bitmap count
    // must then match that shorter list.
    uint32_t glyphs = compressed ? uint32_t(r.int16()) & 0xFFFF : uint32_t(r.int32());
    if (glyphs > 65536) return fail("too many glyphs");
    for (uint32_t i = 0; i < glyphs && !r.broken; i++) font->metrics.push_back(read_metrics(r, compressed));

    if (!open_table(bytes, tables, pcf_bitmaps, &r, &format)) return fail("no bitmap table");
    font->bitmap_format = format;
    uint32_t bitmap_count = uint32_t(r.int32());
    if (bitmap_count != font->metrics.size()) return fail("bitmap and metric counts differ");
    for (uint32_t i = 0; i < bitmap_count; i++) font->offsets.push_back(uint32_t(r.int32()));
    uint32_t sizes[4];
    for (uint32_t &s : sizes) s = uint32_t(r.int32());
    // The table holds four data sizes, one per row padding; the one for this font's padding
    // (format & 3) is the length of the bytes that follow, checked against the table end before
    // copying.
    uint32_t size = sizes[format & 3];
    if (r.broken || r.position + size > r.end) return fail("bitmap table cut short");
    font->bitmap_data.assign(bytes.begin() + long(r.position), bytes.begin() + long(r.position + size));

    if (!open_table(bytes, tables, pcf_encodings, &r, &format)) return fail("no encoding table");
    // Code ranges for the second and first byte, then a default character, then one 16-bit glyph
    // index per code, row by first byte. Only first-byte 0 is kept, so the code is b2: min1 = max1
    // = 0 with min2 = 32, max2 = 255 reads 224 indices. 0xFFFF, or an index past the metrics,
    // leaves -1.
    int32_t min2 = r.int16(), max2 = r.int16(), min1 = r.int16(), max1 = r.int16();
    r.int16();   // default character
    if (min2 < 0 || max2 > 255 || min2 > max2 || min1 < 0 || max1 < min1 || max1 > 255)
        return fail("unexpected encoding ranges");
    for (int32_t b1 = min1; b1 <= max1; b1++)
        for (int32_t b2 = min2; b2 <= max2; b2++) {
            uint32_t index = r.take(2);
            if (b1 == 0 && index != 0xFFFF && index < font->metrics.size()) font->glyph_of_code[size_t(b2)] = int32_t(index);
        }
    if (r.broken) return fail("encoding table cut short");
    return true;
}

// Whether pixel (x, y) of glyph `index` is inked.
bool glyph_pixel(const pcf_font &font, int32_t index, int32_t x, int32_t y) {
    const glyph_metrics &m = font.metrics[size_t(index)];
    uint32_t format = font.bitmap_format;
    // Rows are padded to 1, 2, 4 or 8 bytes: a glyph 10 pixels across needs 2 bytes a row, rounded
    // to 4 with pad 4, so pixel (9, 3) lies at offset + 12 + 1.
    uint64_t pad = 1u << (format & 3);
    uint64_t row_bytes = (uint64_t(m.right - m.left) + 7) / 8;
    row_bytes = (row_bytes + pad - 1) / pad * pad;
    uint64_t byte_index = font.offsets[size_t(index)] + uint64_t(y) * row_bytes + uint64_t(x) / 8;
    // Units of more than one byte stored in the other order than the bits.
    uint64_t unit = 1u << ((format >> 4) & 3);
    // The byte is mirrored within its unit: with unit 4, byte 9, second of its unit, becomes byte
    // 10, the third. A byte past the copied data reads as blank rather than out of bounds.
    if (unit > 1 && ((format & pcf_byte_msb) != 0) != ((format & pcf_bit_msb) != 0))
        byte_index = byte_index - byte_index % unit + (unit - 1 - byte_index % unit);
    if (byte_index >= font.bitmap_data.size()) return false;
    uint8_t byte = font.bitmap_data[byte_index];
    // With the bit-MSB flag the leftmost pixel is the high bit, so x = 0 tests bit 7; otherwise
    // bit 0.
    int bit = (format & pcf_bit_msb) ? 7 - x % 8 : x % 8;
    return (byte >> bit) & 1;
}

struct grid_image {
    int32_t width, height;
    std::vector<uint8_t> pixels;   // top row first
    // Writes outside the image are dropped, so make_grid draws frames and glyphs without bounds
    // checks of its own.
    void set(int32_t x, int32_t y, uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
};

// Frames are shared, so cell k starts (k % 16) * (cell_width + 1) across; 8 x 16 cells give an
// image 16 * 9 + 1 = 145 wide and 14 * 17 + 1 + 1 = 240 high, the last row being the marker's
// margin.
grid_image make_grid(const pcf_font &font, int32_t cell_width, int32_t cell_height) {
    int32_t codes = last_code - first_code + 1;
    int32_t grid_rows = (codes + cells_per_row - 1) / cells_per_row;
    grid_image image;
    image.width = cells_per_row * (cell_width + 1) + 1;
    image.height = grid_rows * (cell_height + 1) + 1 + 1;   // a margin row for the marker
    image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
    for (int32_t code = first_code; code <= last_code; code++) {
        int32_t slot = code - first_code;
        int32_t left = (slot % cells_per_row) * (cell_width + 1);
        int32_t top = (slot / cells_per_row) * (cell_height + 1);
        // Each frame line is cell_width + 2 pixels, so its ends overlap the neighbouring cells'
        // frames.
        for (int32_t x = 0; x <= cell_width + 1; x++) {
            image.set(left + x, top, frame);
            image.set(left + x, top + cell_height + 1, frame);
        }
        for (int32_t y = 0; y <= cell_height + 1; y++) {
            image.set(left, top + y, frame);
            image.set(left + cell_width + 1, top + y, frame);
        }
        int32_t index = font.glyph_of_code[size_t(code)];
        if (index < 0) continue;
        const glyph_metrics &m = font.metrics[size_t(index)];
        // A pixel is placed by the glyph's left bearing across and by the font ascent minus the
        // glyph's ascent down, so all glyphs share one baseline; ink outside the cell is dropped,
        // so a left bearing of -1 loses the glyph's first column.
        for (int32_t y = 0; y < m.ascent + m.descent; y++)
            for (int32_t x = 0; x < m.right - m.left; x++) {
                int32_t cx = m.left + x, cy = font.ascent - m.ascent + y;
                if (cx < 0 || cy < 0 || cx >= cell_width || cy >= cell_height) continue;
                if (glyph_pixel(font, index, x, y)) image.set(left + 1 + cx, top + 1 + cy, ink);
            }
    }
    // The bottom-right pixel lies below the last row of frames, outside every cell.
    image.set(image.width - 1, image.height - 1, marker);
    return image;
}

// Little-endian, the order BMP fields are stored in.
void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool write_bmp(const char *path, const grid_image &image) {
    // BMP rows are padded to four bytes, so a 145-pixel row takes 148. The data follows the
    // 14-byte file header, the 40-byte info header and 256 four-byte palette entries, 1078 bytes
    // in all.
    uint32_t row_size = (uint32_t(image.width) + 3) & ~3u;
    uint32_t data_offset = 14 + 40 + 256 * 4;
    uint32_t data_size = row_size * uint32_t(image.height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, data_offset + data_size);
    put32(out, 0);
    put32(out, data_offset);
    put32(out, 40);
    put32(out, uint32_t(image.width));
    // A positive height means rows are stored bottom to top, which the row loop below follows.
    put32(out, uint32_t(image.height));
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);   // no compression
    put32(out, data_size);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (int i = 0; i < 256; i++) {
        // Colour 0 black, 1 white, 2 grey, 255 the frame's yellow.
        uint8_t level = i == 1 ? 255 : i == 2 ? 128 : 0;
        uint8_t rgb[3] = {level, level, level};
        if (i == 255) rgb[0] = 0, rgb[1] = rgb[2] = 255;
        out.push_back(rgb[0]);   // blue, green, red, reserved
        out.push_back(rgb[1]);
        out.push_back(rgb[2]);
        out.push_back(0);
    }
    // From the last image row to the first, each followed by its zero padding.
    for (int32_t y = image.height - 1; y >= 0; y--) {
        const uint8_t *row = &image.pixels[size_t(y) * size_t(image.width)];
        out.insert(out.end(), row, row + image.width);
        out.resize(out.size() + (row_size - uint32_t(image.width)), 0);
    }
    std::FILE *file = std::fopen(path, "wb");
    if (!file) return fail(std::string("cannot write ") + path);
    // A short write or a failing fclose both count as failure, since buffered bytes may only reach
    // the file on close.
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0) written = false;
    return written || fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_grid FONT.pcf.gz OUT.bmp\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    pcf_font font;
    if (!read_gzip(argv[1], &bytes) || !read_pcf(bytes, &font)) return 1;
    // The cell width is the advance width of M; the height is the font's ascent plus descent, not
    // any one glyph's, so every glyph fits one baseline. Exit status is 2 for wrong usage, 1 for
    // any failure.
    int32_t m = font.glyph_of_code['M'];
    if (m < 0) return fail("the font has no M"), 1;
    int32_t cell_width = font.metrics[size_t(m)].width;
    int32_t cell_height = font.ascent + font.descent;
    if (cell_width < 1 || cell_width > 64 || cell_height < 1 || cell_height > 64)
        return fail("unexpected cell size"), 1;
    return write_bmp(argv[2], make_grid(font, cell_width, cell_height)) ? 0 : 1;
}
