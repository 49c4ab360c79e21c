// Pair windows: split arithmetic, borders, and drawing both children.
#include <cstdlib>

#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/windows/kinds.h"
#include "glk/windows/pair.h"

void pair_set_method(pair_record *pair, glui32 method) {
    pair->direction = int32_t(method & winmethod_DirMask);
    pair->division = int32_t(method & winmethod_DivisionMask);
    pair->vertical = pair->direction <= int32_t(winmethod_Right) ? 1 : 0;
    pair->backward =
        (pair->direction == int32_t(winmethod_Left) || pair->direction == int32_t(winmethod_Above))
            ? 1
            : 0;
}

pair_record *pair_create(window_record *win, glui32 method, window_record *key, glui32 size) {
    pair_record *pair = static_cast<pair_record *>(std::calloc(1, sizeof(pair_record)));
    if (!pair) return nullptr;
    pair->window = win;
    pair_set_method(pair, method);
    pair->key = key;
    pair->size = int32_t(size);
    return pair;
}

void pair_destroy(window_record *win) {
    pair_record *pair = win->data.pair;
    if (!pair) return;
    pair->window = nullptr;
    pair->child1 = pair->child2 = pair->key = nullptr;
    std::free(pair);
}

// The Fixed size is kept as the story gave it (a graphics window's in
// pixels, as the story reads it back); the key window's kind turns it into
// cells every time, in the direction the split has now.
static int32_t key_side_size(const pair_record *pair, int32_t extent) {
    switch (pair->division) {
    case winmethod_Fixed: {
        const window_record *key = pair->key;
        if (!key || !key->kind->fixed_cells) return 0;
        glui32 method = glui32(pair->direction) | glui32(pair->division);
        return key->kind->fixed_cells(glui32(pair->size), method);
    }
    case winmethod_Proportional:
        return int32_t(uint32_t(extent) * uint32_t(pair->size) / 100u);
    default: return extent / 2;
    }
}

void pair_rearrange(window_record *win, window_box box) {
    pair_record *pair = win->data.pair;
    win->box = box;
    int32_t lo = pair->vertical ? box.left : box.top;
    int32_t hi = pair->vertical ? box.right : box.bottom;
    int32_t border = library_settings.border ? 1 : 0;
    int64_t size = key_side_size(pair, hi - lo);
    int64_t split = pair->backward ? int64_t(lo) + size : int64_t(hi) - size - border;
    if (split < lo) split = lo;
    if (split > hi) split = hi;
    pair->split = int32_t(split);
    pair->border = border;

    window_box a = box, b = box;
    if (pair->vertical) {
        a.right = pair->split;
        b.left = pair->split + border;
    } else {
        a.bottom = pair->split;
        b.top = pair->split + border;
    }
    if (pair->backward) {
        window_rearrange(pair->child2, a);
        window_rearrange(pair->child1, b);
    } else {
        window_rearrange(pair->child1, a);
        window_rearrange(pair->child2, b);
    }
}

static void put_at(int32_t row, int32_t column, char ch) {
    screen_move(row, column);
    screen_put_char(ch);
}

// The border lies on the split line; it is drawn only where that line is
// inside the pair's box (a split clamped to the far edge has no room for it).
static void draw_border(const window_record *win) {
    const pair_record *pair = win->data.pair;
    const window_box &box = win->box;
    if (pair->vertical) {
        if (pair->split >= box.right) return;
        for (int32_t row = box.top; row < box.bottom; row++) put_at(row, pair->split, '|');
        if (box.top - 1 >= 0) put_at(box.top - 1, pair->split, '+');
        if (box.bottom < content_box.bottom) put_at(box.bottom, pair->split, '+');
    } else {
        if (pair->split >= box.bottom) return;
        for (int32_t column = box.left; column < box.right; column++)
            put_at(pair->split, column, '-');
        if (box.left - 1 >= 0) put_at(pair->split, box.left - 1, '+');
        if (box.right < content_box.right) put_at(pair->split, box.right, '+');
    }
}

void pair_redraw(window_record *win) {
    const pair_record *pair = win->data.pair;
    if (pair->border == 1) draw_border(win);
    window_redraw(pair->child1);
    window_redraw(pair->child2);
}
