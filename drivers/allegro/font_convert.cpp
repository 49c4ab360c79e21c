/*
 * Builds replacement colour fonts at start-up. font_prepare first tries font_scale with the factor
 * from font_scale_factor, then font_make_monospaced when the result is not fixed-width. Both go
 * through font_rebuild, which makes one 8-bit bitmap per glyph of the first range, fills it with a
 * fitting function and wraps the array with font_from_glyphs. A failed step returns null, and
 * font_prepare keeps the font it had. The font passed in is left as it was, and every function
 * reads its first range only, expecting an "M" glyph there.
 */
#include "drivers/allegro/font_convert.h"

#include <allegro/internal/aintern.h>

#include <cstdlib>

namespace {

// Converted glyphs are made once and kept for the run: they may not take
// more than this many bytes together.
constexpr int64_t kConvertedGlyphBudget = int64_t(64) << 20;

const FONT_COLOR_DATA *first_range(const FONT *f) { return static_cast<const FONT_COLOR_DATA *>(f->data); }

int32_t glyph_count(const FONT_COLOR_DATA *range) { return range->end - range->begin; }

BITMAP *glyph_m(const FONT *f) {
    const FONT_COLOR_DATA *range = first_range(f);
    return range->bitmaps['M' - range->begin];
}

// A colour font of one range over `bitmaps` (malloc'd, taken over), laid
// out as Allegro's own so that destroy_font frees it.
FONT *font_from_glyphs(const FONT_COLOR_DATA *like, BITMAP **bitmaps, int32_t height) {
    FONT *f = static_cast<FONT *>(std::malloc(sizeof(FONT)));
    FONT_COLOR_DATA *range = static_cast<FONT_COLOR_DATA *>(std::malloc(sizeof(FONT_COLOR_DATA)));
    if (!f || !range) {
        std::free(f);
        std::free(range);
        return nullptr;
    }
    range->begin = like->begin;
    range->end = like->end;
    range->bitmaps = bitmaps;
    range->next = nullptr;
    f->data = range;
    f->height = height;
    f->vtable = font_vtable_color;
    return f;
}

void destroy_glyphs(BITMAP **bitmaps, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        if (bitmaps[i]) destroy_bitmap(bitmaps[i]);
    std::free(bitmaps);
}

// Makes a new font of `width` x `height` glyphs, each drawn by `make` from
// the old glyph into the new bitmap.
template <typename Make>
FONT *font_rebuild(const FONT *f, int32_t width, int32_t height, Make make) {
    const FONT_COLOR_DATA *range = first_range(f);
    int32_t count = glyph_count(range);
    // One byte a pixel, since the glyphs are 8-bit: 224 glyphs of 8 x 16 take 28672 bytes. The
    // product is formed in 64 bits, so large sizes cannot overflow.
    if (int64_t(width) * height * count > kConvertedGlyphBudget) return nullptr;
    // calloc leaves unmade entries null, so destroy_glyphs can free a partly built array after
    // create_bitmap_ex fails.
    BITMAP **bitmaps = static_cast<BITMAP **>(std::calloc(size_t(count), sizeof(BITMAP *)));
    if (!bitmaps) return nullptr;
    for (int32_t i = 0; i < count; i++) {
        bitmaps[i] = create_bitmap_ex(8, width, height);
        if (!bitmaps[i]) {
            destroy_glyphs(bitmaps, count);
            return nullptr;
        }
        make(range->bitmaps[i], bitmaps[i]);
    }
    FONT *result = font_from_glyphs(range, bitmaps, height);
    if (!result) destroy_glyphs(bitmaps, count);
    return result;
}

}  // namespace

bool font_is_monospaced(const FONT *f) {
    const FONT_COLOR_DATA *range = first_range(f);
    int width = glyph_m(f)->w;
    for (int32_t i = 0; i < glyph_count(range); i++)
        if (range->bitmaps[i]->w != width) return false;
    return true;
}

void glyph_fit(BITMAP *glyph, BITMAP *cell) {
    clear_bitmap(cell);
    // A 5-pixel glyph in an 8-pixel cell lands at x = 1; one as wide as the cell at x = 0.
    if (glyph->w > cell->w)
        stretch_blit(glyph, cell, 0, 0, glyph->w, glyph->h, 0, 0, cell->w, cell->h);
    else
        blit(glyph, cell, 0, 0, (cell->w - glyph->w) / 2, 0, glyph->w, glyph->h);
}

FONT *font_make_monospaced(const FONT *f) {
    BITMAP *m = glyph_m(f);
    return font_rebuild(f, m->w, m->h, glyph_fit);
}

float font_scale_factor(const FONT *f, int32_t cpl, int32_t width) {
    int32_t m_width = text_length(f, "M");
    if (m_width < 1 || cpl < 1) return 1.0f;
    // Integer division comes first: width 640, an "M" 7 wide and cpl 80 give 91 / 80 = 1.1375.
    return float(width / m_width) / float(cpl);
}

FONT *font_scale(const FONT *f, float factor, int32_t max_width, int32_t max_height) {
    BITMAP *m = glyph_m(f);
    float width = float(m->w) * factor, height = float(m->h) * factor;
    // Sizes are truncated after the checks: a 7 x 13 "M" at 1.1375 is 7.96 x 14.79 and becomes 7 x
    // 14. The negated comparison also rejects NaN.
    if (!(width >= 1.0f && height >= 1.0f) || width > float(max_width) || height > float(max_height)) return nullptr;
    int32_t new_width = int32_t(width), new_height = int32_t(height);
    BITMAP *scratch = create_bitmap_ex(8, m->w, m->h);
    if (!scratch) return nullptr;
    // Fitting each glyph into one "M"-sized scratch bitmap before stretching scales every glyph by
    // the same amount.
    FONT *scaled = font_rebuild(f, new_width, new_height, [scratch](BITMAP *glyph, BITMAP *cell) {
        glyph_fit(glyph, scratch);
        stretch_blit(scratch, cell, 0, 0, scratch->w, scratch->h, 0, 0, cell->w, cell->h);
    });
    destroy_bitmap(scratch);
    return scaled;
}

FONT *font_prepare(FONT *f, int32_t cpl, int32_t width, int32_t height) {
    if (cpl > 0) {
        FONT *scaled = font_scale(f, font_scale_factor(f, cpl, width), width, height);
        if (scaled) f = scaled;
    }
    // A scaled font has every glyph new_width wide, so it passes this check and only an unscaled
    // font is rebuilt here.
    if (!font_is_monospaced(f)) {
        FONT *fixed = font_make_monospaced(f);
        if (fixed) f = fixed;
    }
    return f;
}
