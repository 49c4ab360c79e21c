// Text grids as a window kind: making and releasing the record and its rows,
// and new boxes that keep the cells.
#include <cstdlib>
#include <cstring>

#include "glk/core/stream_record.h"
#include "glk/core/styles_rebuild.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/kinds.h"
#include "glk/windows/textgrid.h"

namespace {

// Frees the row's three cell arrays and puts the row back in the empty state that
// textgrid_init_lines also starts from: capacity 0, null arrays, and dirty bounds of -1, which
// mean nothing is marked.
void free_line(textgrid_line &line) {
    std::free(line.characters);
    std::free(line.attributes);
    std::free(line.flags);
    line = textgrid_line{0, nullptr, nullptr, nullptr, -1, -1};
}

// Sets cells [first, end) to a space with attribute 0 and flag 0, and does nothing on an empty or
// inverted range; the caller must keep end within the row's capacity.
void blank_cells(textgrid_line &line, int32_t first, int32_t end) {
    if (end <= first) return;
    std::memset(line.characters + first, ' ', size_t(end - first));
    std::memset(line.attributes + first, 0, size_t(end - first));
    std::memset(line.flags + first, 0, size_t(end - first));
}

// Gives the row room for `capacity` cells; the new cells are blank.
bool grow_line(textgrid_line &line, int32_t capacity) {
    // The three arrays are reallocated one at a time. If one fails, the pointers already moved are
    // written back so the row never holds a freed pointer, and capacity keeps its old value, which
    // every array still has room for.
    unsigned char *arrays[3] = {line.characters, line.attributes, line.flags};
    for (unsigned char *&array : arrays) {
        void *grown = std::realloc(array, size_t(capacity));
        if (!grown) {
            line.characters = arrays[0];
            line.attributes = arrays[1];
            line.flags = arrays[2];
            return false;
        }
        array = static_cast<unsigned char *>(grown);
    }
    line.characters = arrays[0];
    line.attributes = arrays[1];
    line.flags = arrays[2];
    // Only the cells past the old capacity are blanked; for example, growing from 0 to 81 blanks
    // all 81, and growing from 81 to 162 blanks cells 81 to 161.
    blank_cells(line, line.capacity, capacity);
    line.capacity = capacity;
    return true;
}

// Rows [0, height) with room for `width` cells each; answers how many rows
// that is when memory runs out.
int32_t ensure_rows(textgrid_record *grid, int32_t width, int32_t height) {
    // The first call makes height + 1 rows, keeping one spare row. Those rows already get width +
    // 1 cells each, so this path skips the widening loop below.
    if (!grid->rows) {
        auto *rows = static_cast<textgrid_line *>(std::calloc(size_t(height) + 1, sizeof(textgrid_line)));
        if (!rows) return 0;
        grid->rows = rows;
        grid->row_capacity = height + 1;
        int32_t made = textgrid_init_lines(rows, 0, height + 1, width);
        // Answers the rows actually made, capped at height; with height 24, 25 rows are made and
        // 24 is the answer when every row got its cells.
        return made < height ? made : height;
    }
    if (height > grid->row_capacity) {
        // The row table grows to twice the new height plus one; for example, height 30 with 25
        // rows gives 62. If realloc fails, height drops to the rows already there, and only those
        // are widened and used.
        int32_t capacity = 2 * (height + 1);
        void *grown = std::realloc(grid->rows, size_t(capacity) * sizeof(textgrid_line));
        if (!grown) height = grid->row_capacity;
        else {
            grid->rows = static_cast<textgrid_line *>(grown);
            int32_t old = grid->row_capacity;
            grid->row_capacity = capacity;
            // Rows here that could not get cells keep capacity 0, so the loop below tries them
            // again and cuts the count at the first one that still fails.
            textgrid_init_lines(grid->rows, old, capacity, width);
        }
    }
    for (int32_t r = 0; r < height; r++) {
        textgrid_line &line = grid->rows[r];
        // A row narrower than width grows to 2 * width + 2 cells (80 gives 162) to leave room for
        // later widening. The first row that cannot grow ends the usable rows.
        if (line.capacity < width && !grow_line(line, 2 * width + 2)) return r;
    }
    return height;
}

}  // namespace

// Resets every row in [first, end) before giving any of them cells, so all of them can be freed
// even if growth stops partway. Answers the index of the first row that got no cells, or end when
// all did.
int32_t textgrid_init_lines(textgrid_line *rows, int32_t first, int32_t end, int32_t width) {
    for (int32_t r = first; r < end; r++) rows[r] = textgrid_line{0, nullptr, nullptr, nullptr, -1, -1};
    for (int32_t r = first; r < end; r++)
        if (!grow_line(rows[r], width + 1)) return r;
    return end;
}

// Frees every allocated row up to row_capacity, not only the height in use, because spare rows own
// arrays too. The zeroed table fields let a repeated call return at once.
void textgrid_free_lines(textgrid_record *grid) {
    if (!grid->rows) return;
    for (int32_t r = 0; r < grid->row_capacity; r++) free_line(grid->rows[r]);
    std::free(grid->rows);
    grid->rows = nullptr;
    grid->row_capacity = 0;
}

void textgrid_blank_cell(textgrid_line &line, int32_t column) { blank_cells(line, column, column + 1); }

// Widens the row's dirty columns and the grid's dirty rows to cover the new span; -1 means nothing
// is marked yet. For example, a row dirty over [5, 10) marked with [3, 7) becomes [3, 10), and the
// grid's row end is exclusive, so row 4 makes it at least 5. Row must be a row that exists.
void textgrid_mark_dirty(textgrid_record *grid, int32_t row, int32_t first, int32_t end) {
    if (end <= first) return;
    textgrid_line &line = grid->rows[row];
    if (line.dirty_first < 0 || first < line.dirty_first) line.dirty_first = first;
    if (line.dirty_end < 0 || end > line.dirty_end) line.dirty_end = end;
    if (grid->dirty_first < 0 || row < grid->dirty_first) grid->dirty_first = row;
    if (grid->dirty_end < 0 || row + 1 > grid->dirty_end) grid->dirty_end = row + 1;
}

// calloc zeroes the record; the dirty bounds of -1 say nothing needs drawing yet. The window takes
// a copy of the grid style attributes. False, on out of memory only, leads kind_create to report
// the kind's refusal.
bool textgrid_create(window_record *win) {
    auto *grid = static_cast<textgrid_record *>(std::calloc(1, sizeof(textgrid_record)));
    if (!grid) return false;
    grid->window = win;
    grid->dirty_first = grid->dirty_end = -1;
    grid->background = screen_background_color;
    std::memcpy(win->styles, grid_style_attributes, sizeof win->styles);
    win->data.textgrid = grid;
    return true;
}

void textgrid_destroy(window_record *win) {
    textgrid_record *grid = win->data.textgrid;
    if (!grid) return;
    // Line input still pending holds the program's buffer; it is handed back to the registry
    // before the record goes.
    if (grid->input_buffer)
        registry_array_released(grid->input_buffer, glui32(grid->input_maximum), kRetainedBufferType,
                                grid->input_rock);
    grid->window = nullptr;
    textgrid_free_lines(grid);
    std::free(grid);
    // Clearing the pointer makes a second destroy return early.
    win->data.textgrid = nullptr;
}

void textgrid_rearrange(window_record *win, window_box box) {
    win->box = box;
    textgrid_record *grid = win->data.textgrid;
    if (!grid) return;
    // An inverted box counts as 0 wide or 0 high rather than negative.
    int32_t width = box.right > box.left ? box.right - box.left : 0;
    int32_t height = box.bottom > box.top ? box.bottom - box.top : 0;
    // Rows that could not be made are left out of the grid.
    grid->height = ensure_rows(grid, width, height);
    // With no row table at all, the grid is 0 wide, whatever the box says.
    grid->width = grid->rows ? width : 0;
}
