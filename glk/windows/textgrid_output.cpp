// Text grid output: characters at the cursor with the deferred wrap,
// clearing, cursor moves, and drawing the changed runs of cells.
#include "glk/core/attributes.h"
#include "glk/core/chars.h"
#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/windows/drawable.h"
#include "glk/windows/kinds.h"
#include "glk/windows/textgrid.h"

namespace {

constexpr int32_t kFarCoordinate = 32767;

// The cursor brought into the grid: a position past the right edge wraps to
// the start of the next row.  Rows far below stay far below (a grid without
// columns wraps at every call).
void normalise_cursor(textgrid_record *grid) {
    if (grid->cursor_x < 0) grid->cursor_x = 0;
    if (grid->cursor_x >= grid->width) {
        grid->cursor_x = 0;
        if (grid->cursor_y < kFarCoordinate) grid->cursor_y += 1;
    }
    if (grid->cursor_y < 0) grid->cursor_y = 0;
}

text_attribute cell_attribute(const window_record *win, unsigned char attribute, unsigned char flag) {
    if (flag) return attribute_from_colors(attribute & 15, attribute >> 4);
    return win->styles[attribute < style_count ? attribute : 0];
}

void draw_row(textgrid_record *grid, int32_t r, const drawable_table &shown) {
    textgrid_line &line = grid->rows[r];
    int32_t end = line.dirty_end < grid->width ? line.dirty_end : grid->width;
    const window_record *win = grid->window;
    int32_t i = line.dirty_first;
    if (i < end) screen_move(win->box.top + r, win->box.left + i);
    while (i < end) {
        unsigned char attribute = line.attributes[i], flag = line.flags[i];
        screen_attr_set(cell_attribute(win, attribute, flag));
        do {
            unsigned char ch = line.characters[i++];
            screen_put_char(shown.drawable[ch] ? ch : kPlaceholderCell);
        } while (i < end && line.attributes[i] == attribute && line.flags[i] == flag);
    }
    line.dirty_first = line.dirty_end = -1;
}

}  // namespace

void textgrid_put_char(window_record *win, unsigned char ch) {
    textgrid_record *grid = win->data.textgrid;
    if (!grid || !grid->rows) return;
    normalise_cursor(grid);
    int32_t x = grid->cursor_x, y = grid->cursor_y;
    if (y >= grid->height || x >= grid->width) return;
    if (ch == '\n') {
        grid->cursor_x = 0;
        grid->cursor_y = y + 1;
        return;
    }
    textgrid_line &line = grid->rows[y];
    line.characters[x] = ch;
    if (win->style == glui32(-1)) {
        line.attributes[x] = static_cast<unsigned char>((win->direct_bg & 15) << 4 | (win->direct_fg & 15));
        line.flags[x] = 1;
    } else {
        line.attributes[x] = static_cast<unsigned char>(win->style < glui32(style_count) ? win->style : 0);
        line.flags[x] = 0;
    }
    textgrid_mark_dirty(grid, y, x, x + 1);
    grid->cursor_x = x + 1;
}

void textgrid_clear(window_record *win) {
    textgrid_record *grid = win->data.textgrid;
    if (!grid) return;
    for (int32_t r = 0; grid->rows && r < grid->height; r++) {
        for (int32_t c = 0; c < grid->width; c++) textgrid_blank_cell(grid->rows[r], c);
        textgrid_mark_dirty(grid, r, 0, grid->width);
    }
    grid->cursor_x = grid->cursor_y = 0;
}

void textgrid_move_cursor(window_record *win, glui32 x, glui32 y) {
    textgrid_record *grid = win->data.textgrid;
    if (!grid) return;
    // Far and negative positions alike lie outside any grid; keeping them
    // small keeps the wrap arithmetic in range.
    grid->cursor_x = x > glui32(kFarCoordinate) ? kFarCoordinate : int32_t(x);
    grid->cursor_y = y > glui32(kFarCoordinate) ? kFarCoordinate : int32_t(y);
}

bool textgrid_cursor(window_record *win, int32_t *column, int32_t *row) {
    textgrid_record *grid = win->data.textgrid;
    *column = *row = 0;
    if (!grid) return false;
    normalise_cursor(grid);
    if (grid->cursor_y >= grid->height) {
        *column = grid->width > 0 ? grid->width - 1 : 0;
        *row = grid->height > 0 ? grid->height - 1 : 0;
        return false;
    }
    *column = grid->cursor_x;
    *row = grid->cursor_y;
    return true;
}

void textgrid_redraw(textgrid_record *grid, int32_t all) {
    if (all) {
        for (int32_t r = 0; r < grid->height; r++) textgrid_mark_dirty(grid, r, 0, grid->width);
    }
    if (grid->dirty_first < 0) return;
    // Rows and columns left over from a larger size keep their cells but
    // are not drawn.
    const drawable_table shown = drawable_bytes();
    for (int32_t r = grid->dirty_first; r < grid->dirty_end; r++) {
        textgrid_line &line = grid->rows[r];
        if (line.dirty_first < 0) continue;
        if (r < grid->height) draw_row(grid, r, shown);
        line.dirty_first = line.dirty_end = -1;
    }
    screen_attr_set(attribute_from_colors(library_settings.fg, grid->background) | ' ');
    grid->dirty_first = grid->dirty_end = -1;
}

void textgrid_redraw_all(window_record *win) {
    textgrid_record *grid = win->data.textgrid;
    if (grid && grid->rows) textgrid_redraw(grid, 1);
}

void textgrid_update(window_record *win) {
    textgrid_record *grid = win->data.textgrid;
    if (grid && grid->rows) textgrid_redraw(grid, 0);
}
