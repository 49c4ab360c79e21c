// JPEG pictures through libjpeg, read one scanline at a time into a bitmap
// of the screen's colour depth.  libjpeg's error exit jumps back here; the
// source reads through the picture's bounded reader and treats running out
// of data as an error, so a truncated picture gives none.  Reading ends with
// the last row.
#include <allegro.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "drivers/allegro/image_decode.h"

namespace {

// More scans than any real progressive picture has (encoders write about
// ten): every scan walks the whole picture again, so a few kilobytes of
// tiny scans would otherwise cost seconds.
constexpr int kJpegMaxScans = 100;

// The manager comes first so that info->err can be cast back to this record in jpeg_error_exit to
// reach the jump buffer.
struct jpeg_error_record {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// The manager comes first so that info->src can be cast back to this record in jpeg_source_fill to
// reach the reader and buffer.
struct jpeg_source_record {
    jpeg_source_mgr manager;
    image_reader *reader;
    JOCTET buffer[4096];
};

// Everything the error handler must free lives here rather than in locals of jpeg_run. After the
// longjmp it reads created, bitmap and row through the pointer, which stay meaningful.
// Non-volatile locals changed after setjmp would be indeterminate.
struct jpeg_decode_state {
    jpeg_decompress_struct info;
    jpeg_error_record error;
    jpeg_source_record source;
    jpeg_progress_mgr progress;
    bool created;
    BITMAP *bitmap;
    JSAMPLE *row;
};

// Replaces output_message, so warnings and errors print nothing.
void jpeg_quiet(j_common_ptr) {}

void jpeg_source_init(j_decompress_ptr) {}
void jpeg_source_term(j_decompress_ptr) {}

// Running dry raises an error through ERREXIT, which jumps away and never returns. A truncated
// picture therefore fails instead of being padded.
boolean jpeg_source_fill(j_decompress_ptr info) {
    jpeg_source_record *source = reinterpret_cast<jpeg_source_record *>(info->src);
    const uint32_t got = image_read(source->reader, source->buffer, sizeof(source->buffer));
    if (got == 0) ERREXIT(info, JERR_INPUT_EOF);
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

// Counts of zero or less are ignored. For example, skipping 5000 with 100 bytes buffered drops
// those 100 and refills 4096. It drops all 4096, refills again, and takes the remaining 804.
// Running out mid-skip errors out through jpeg_source_fill.
void jpeg_source_skip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr *source = info->src;
    while (size_t(count) > source->bytes_in_buffer) {
        count -= long(source->bytes_in_buffer);
        jpeg_source_fill(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

// libjpeg calls the progress monitor as decoding proceeds. Once the input scan number passes
// kJpegMaxScans, the error exit ends the decode. The common struct is cast to a decompressor only
// after is_decompressor is checked.
void jpeg_scan_limit(j_common_ptr common) {
    if (!common->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kJpegMaxScans)
        ERREXIT(common, JERR_NOT_COMPILED);
}

void jpeg_source_attach(jpeg_decode_state *s, image_reader *reader) {
    jpeg_source_record &source = s->source;
    source.reader = reader;
    source.manager.init_source = jpeg_source_init;
    source.manager.fill_input_buffer = jpeg_source_fill;
    source.manager.skip_input_data = jpeg_source_skip;
    // The library's own restart resynchronisation is used.
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = jpeg_source_term;
    source.manager.next_input_byte = nullptr;
    // An empty buffer makes libjpeg's first read call jpeg_source_fill.
    source.manager.bytes_in_buffer = 0;
    s->info.src = &source.manager;
}

// The palette range must fit in 256 entries. Base 16 with count 240 passes; base 16 with count 241
// is refused.
bool jpeg_options_valid(const jpeg_options *o) {
    return o->color_count >= 0 && o->color_count <= 256 && o->color_base >= 0 &&
           o->color_base <= 255 && o->color_base + o->color_count <= 256;
}

// Output is grey when asked or when the picture is grey, and RGB otherwise. Only scales 2, 4 and 8
// shrink the picture; any other value, 3 included, decodes at full size.
void jpeg_choose_output(jpeg_decode_state *s, const jpeg_options *o, int depth) {
    jpeg_decompress_struct &info = s->info;
    if (o->greyscale || info.jpeg_color_space == JCS_GRAYSCALE)
        info.out_color_space = JCS_GRAYSCALE;
    else
        info.out_color_space = JCS_RGB;
    const int32_t scale = o->scale;
    info.scale_num = 1;
    info.scale_denom = (scale == 2 || scale == 4 || scale == 8) ? unsigned(scale) : 1;
    if (o->fast) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
        info.do_block_smoothing = FALSE;
    }
    // An 8-bit screen takes the picture in the palette range it was given.
    if (depth == 8) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = o->color_count;
    }
}

// libjpeg's 8-bit samples are shifted to Allegro's 6-bit palette entries, so 255 becomes 63. A
// one-component colormap gives grey entries. Copying stops at PAL_SIZE whatever the base.
void jpeg_keep_colormap(const jpeg_decompress_struct &info, RGB *palette, int32_t base) {
    if (!palette || !info.colormap) return;
    for (int i = 0; i < info.actual_number_of_colors && base + i < PAL_SIZE; i++) {
        const JSAMPLE r = info.colormap[0][i];
        const JSAMPLE g = info.out_color_components > 1 ? info.colormap[1][i] : r;
        const JSAMPLE b = info.out_color_components > 2 ? info.colormap[2][i] : r;
        palette[base + i].r = r >> 2;
        palette[base + i].g = g >> 2;
        palette[base + i].b = b >> 2;
    }
}

// At depth 8 each sample is a colormap index, shifted by the palette base. At depth 16 RGB is
// packed directly into 5-6-5 bits using Allegro's shifts: red 255 >> 3 gives 31. Other depths go
// pixel by pixel through makecol_depth, and grey input repeats one sample for all three channels.
void jpeg_put_row(BITMAP *bitmap, int y, const JSAMPLE *row, int components, int32_t base) {
    const int depth = bitmap_color_depth(bitmap);
    const int width = bitmap->w;
    if (depth == 8) {
        for (int x = 0; x < width; x++) bitmap->line[y][x] = uint8_t(base + row[x]);
    } else if (depth == 16) {
        uint16_t *out = reinterpret_cast<uint16_t *>(bitmap->line[y]);
        if (components == 1) {
            for (int x = 0; x < width; x++) out[x] = uint16_t(makecol16(row[x], row[x], row[x]));
        } else {
            for (int x = 0; x < width; x++, row += 3)
                out[x] = uint16_t(((row[0] >> 3) << _rgb_r_shift_16) |
                                  ((row[1] >> 2) << _rgb_g_shift_16) |
                                  ((row[2] >> 3) << _rgb_b_shift_16));
        }
    } else {
        for (int x = 0; x < width; x++, row += components) {
            const int g = components == 1 ? row[0] : row[1];
            const int b = components == 1 ? row[0] : row[2];
            putpixel(bitmap, x, y, makecol_depth(depth, row[0], g, b));
        }
    }
}

// Everything libjpeg can jump out of; on a jump back every part made so far
// is given back.
BITMAP *jpeg_run(jpeg_decode_state *s, image_reader *reader, RGB *palette,
                 const jpeg_options *options) {
    // setjmp answers nonzero only after jpeg_error_exit's longjmp. The handler then frees whatever
    // exists so far and answers null.
    if (setjmp(s->error.jump)) {
        if (s->bitmap) destroy_bitmap(s->bitmap);
        if (s->created) jpeg_destroy_decompress(&s->info);
        std::free(s->row);
        s->bitmap = nullptr;
        s->row = nullptr;
        return nullptr;
    }
    jpeg_decompress_struct &info = s->info;
    jpeg_create_decompress(&info);
    s->created = true;
    jpeg_source_attach(s, reader);
    s->progress.progress_monitor = jpeg_scan_limit;
    info.progress = &s->progress;
    jpeg_read_header(&info, TRUE);
    // The size is refused right after the header, before anything is allocated.
    if (!image_size_allowed(info.image_width, info.image_height)) ERREXIT(&info, JERR_IMAGE_TOO_BIG);

    const int depth = get_color_depth();
    jpeg_choose_output(s, options, depth);
    jpeg_start_decompress(&info);
    // The colormap exists only after jpeg_start_decompress has set up quantising.
    if (depth == 8) jpeg_keep_colormap(info, palette, options->color_base);

    // Quantised output is one palette index per pixel.
    const int components = depth == 8 ? 1 : info.output_components;
    // output_width already reflects the scale: a 1000-pixel picture at scale 4 gives 250.
    s->bitmap = create_bitmap(int(info.output_width), int(info.output_height));
    if (!s->bitmap) ERREXIT(&info, JERR_OUT_OF_MEMORY);
    s->row = static_cast<JSAMPLE *>(std::malloc(size_t(info.output_width) * size_t(components)));
    if (!s->row) ERREXIT(&info, JERR_OUT_OF_MEMORY);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW rows[1] = {s->row};
        // A read that delivers no row is treated as the end of input, so the loop cannot spin.
        if (jpeg_read_scanlines(&info, rows, 1) != 1) ERREXIT(&info, JERR_INPUT_EOF);
        jpeg_put_row(s->bitmap, y, s->row, components, options->color_base);
    }
    std::free(s->row);
    s->row = nullptr;
    // The picture is whole with its last row: whatever follows it up to the
    // end marker is not read.
    jpeg_destroy_decompress(&info);
    // Clearing created and taking the bitmap out of the state hands ownership of the bitmap to the
    // caller.
    s->created = false;
    BITMAP *bitmap = s->bitmap;
    s->bitmap = nullptr;
    return bitmap;
}

// Jumps back into jpeg_run's setjmp instead of returning to libjpeg.
void jpeg_error_exit(j_common_ptr info) {
    jpeg_error_record *error = reinterpret_cast<jpeg_error_record *>(info->err);
    longjmp(error->jump, 1);
}

}  // namespace

BITMAP *jpeg_decode(image_reader *reader, RGB *palette, const jpeg_options *options) {
    if (!jpeg_options_valid(options)) return nullptr;
    // Zeroing leaves created false and bitmap and row null, which the error handler relies on.
    jpeg_decode_state state = {};
    state.info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = jpeg_error_exit;
    state.error.manager.output_message = jpeg_quiet;
    return jpeg_run(&state, reader, palette, options);
}

BITMAP *jpeg_load(image_reader *reader) {
    // Colour output at full size with the accurate transform, using palette range 0 with 256
    // colours, and no palette kept.
    const jpeg_options options = {0, 1, 0, 0, 256};
    return jpeg_decode(reader, nullptr, &options);
}
