// The records of the window kinds the window system has itself, and the
// table that gives each wintype its record.
#include "glk/windows/blank.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/kinds.h"
#include "glk/windows/pager.h"
#include "glk/windows/pair.h"
#include "glk/windows/textbuf.h"

namespace {

// Sizes of an empty or inverted box are 0, never negative.
glui32 extent(int32_t from, int32_t to) { return to > from ? glui32(to - from) : 0; }

// Text windows measure themselves in cells, the unit their Fixed size is
// given in.
void size_in_cells(window_record *win, glui32 *width, glui32 *height) {
    *width = extent(win->box.left, win->box.right);
    *height = extent(win->box.top, win->box.bottom);
}

// A Fixed size for text windows is already a cell count and passes through unchanged (size 3 means
// 3 cells); the second argument is not used.
int32_t cells_as_given(glui32 size, glui32) { return int32_t(size); }

// A text buffer counts as paged while it holds text the player has not yet seen.
bool unseen_text(const window_record *win) { return textbuf_has_unseen(win->data.textbuf); }

}  // namespace

// Pairs have no create, so opening one by type always fails with this refusal; glk_window_open
// makes pair windows itself through pair_create.
const window_kind pair_kind = {
    .type = wintype_Pair,
    .create_refusal = "window_open: cannot open pair window directly",
    .destroy = pair_destroy,
    .rearrange = pair_rearrange,
    .redraw = pair_redraw,
};

const window_kind blank_kind = {
    .type = wintype_Blank,
    .create = blank_create,
    .create_refusal = "window_open: unable to create window",
    .destroy = blank_destroy,
    .rearrange = blank_rearrange,
    .redraw = blank_redraw,
};

const window_kind textbuf_kind = {
    .type = wintype_TextBuffer,
    .create = textbuf_create,
    .create_refusal = "window_open: unable to create window",
    .destroy = textbuf_destroy,
    .rearrange = textbuf_rearrange,
    .redraw = textbuf_redraw_all,
    .update = textbuf_update,
    .clear = textbuf_clear,
    .put_char = textbuf_put_char,
    .request_line = textbuf_request_line,
    .cancel_line = textbuf_cancel_line,
    .cursor = textbuf_cursor,
    .own_map = key_map_buffer_index,
    .own_map_named = true,
    .paging_map = key_map_buffer_more_index,
    .paged = unseen_text,
    .line_map = key_map_buffer_line_index,
    .char_map = key_map_buffer_char_index,
    .get_size = size_in_cells,
    .fixed_cells = cells_as_given,
};

// Unlike the text buffer kind, grids have no paging map and no paged test.
const window_kind textgrid_kind = {
    .type = wintype_TextGrid,
    .create = textgrid_create,
    .create_refusal = "window_open: unable to create window",
    .destroy = textgrid_destroy,
    .rearrange = textgrid_rearrange,
    .redraw = textgrid_redraw_all,
    .update = textgrid_update,
    .clear = textgrid_clear,
    .put_char = textgrid_put_char,
    .request_line = textgrid_request_line,
    .cancel_line = textgrid_cancel_line,
    .cursor = textgrid_cursor,
    .own_map = key_map_grid_index,
    .line_map = key_map_grid_line_index,
    .char_map = key_map_grid_char_index,
    .get_size = size_in_cells,
    .fixed_cells = cells_as_given,
};

// Graphics windows are whatever the program installed at the time.
const window_kind *window_kind_for(glui32 type) {
    // The graphics kind is read on every call, so a graphics implementation installed later is
    // found. An unknown type answers null, and kind_create then refuses that window without a
    // report.
    const window_kind *const kinds[] = {&pair_kind, &blank_kind, &textbuf_kind, &textgrid_kind,
                                        &installed_graphics->kind};
    for (const window_kind *kind : kinds)
        if (kind->type == type) return kind;
    return nullptr;
}
