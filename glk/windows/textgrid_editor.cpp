// The small line editor of text grids: the typed line lives in the cells of
// the input row and is redrawn at once after every change.
#include <cstring>

#include "glk/core/chars.h"
#include "glk/windows/editor.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/textgrid.h"

namespace {

textgrid_record *editing_grid(window_record *win) {
    // Editing applies only to a grid window with a pending line request that still has its buffer.
    if (!win || win->type != wintype_TextGrid || !win->line_request) return nullptr;
    textgrid_record *grid = win->data.textgrid;
    return grid && grid->input_buffer ? grid : nullptr;
}

textgrid_line &input_line(textgrid_record *grid) { return grid->rows[grid->input_row]; }

// Cells [from, to) of the input, as columns of the input row.
void mark_input(textgrid_record *grid, int32_t from, int32_t to) {
    textgrid_mark_dirty(grid, grid->input_row, grid->input_column + from, grid->input_column + to);
}

void show_cursor(textgrid_record *grid) {
    grid->cursor_x = grid->input_column + grid->input_cursor;
    grid->cursor_y = grid->input_row;
}

// Each edit is drawn at once, with the cursor placed at the input cursor.
void changed(textgrid_record *grid) {
    show_cursor(grid);
    textgrid_redraw(grid, 0);
}

// Moves the input after `at` one cell left and blanks the freed last cell.
void close_gap(textgrid_record *grid, int32_t at) {
    // Example: input "abcd" (length 4) closing at 1 leaves "acd" and a blank cell, marks cells [1,
    // 4) dirty and sets the length to 3.
    textgrid_line &line = input_line(grid);
    int32_t column = grid->input_column;
    int32_t end = grid->input_length;
    // Only characters move. Every input cell already carries the input style from insertion.
    std::memmove(line.characters + column + at, line.characters + column + at + 1, size_t(end - at - 1));
    textgrid_blank_cell(line, column + end - 1);
    mark_input(grid, at, end);
    grid->input_length = end - 1;
}

void blank_input(textgrid_record *grid, int32_t from) {
    textgrid_line &line = input_line(grid);
    // Blanks every input cell from `from` to the end and shortens the input to `from`.
    for (int32_t i = from; i < grid->input_length; i++) textgrid_blank_cell(line, grid->input_column + i);
    mark_input(grid, from, grid->input_length);
    grid->input_length = from;
    // A cursor past the new end is pulled back to it.
    if (grid->input_cursor > from) grid->input_cursor = from;
}

}  // namespace

void textgrid_insert_key(window_record *win, int32_t key) {
    textgrid_record *grid = editing_grid(win);
    // Keys outside the byte range (a negative one may come from a typed
    // key number) are refused.
    if (!grid || key < 0 || key > 255 || !typable(key) || grid->input_length >= grid->input_maximum)
        return;
    // Overwrite mode first removes the cell under the cursor, if any. The full-length check has
    // already run.
    if (overwrite_mode) textgrid_delete(win, edit_delete_forward);
    textgrid_line &line = input_line(grid);
    int32_t column = grid->input_column;
    int32_t at = grid->input_cursor, end = grid->input_length;
    // Shifts the characters from the cursor one cell right to open a gap.
    std::memmove(line.characters + column + at + 1, line.characters + column + at, size_t(end - at));
    // The cell the input grows into gets the input style with no direct colours.
    line.attributes[column + end] = kGridInputStyle;
    line.flags[column + end] = 0;
    line.characters[column + at] = typed_to_display(static_cast<unsigned char>(key));
    // Every cell from the cursor to the new end is marked dirty, since all of them changed.
    mark_input(grid, at, end + 1);
    grid->input_cursor = at + 1;
    grid->input_length = end + 1;
    changed(grid);
}

void textgrid_delete(window_record *win, int32_t code) {
    textgrid_record *grid = editing_grid(win);
    if (!grid || grid->input_length == 0) return;
    switch (code) {
    case edit_delete_backward:
        // Backspace moves the cursor left, then closes the gap at the new position.
        if (grid->input_cursor == 0) return;
        grid->input_cursor -= 1;
        close_gap(grid, grid->input_cursor);
        break;
    case edit_delete_forward:
        if (grid->input_cursor >= grid->input_length) return;
        close_gap(grid, grid->input_cursor);
        break;
    case edit_clear_line: blank_input(grid, 0); break;
    // Killing to the end needs at least one cell after the cursor.
    case edit_kill_to_end:
        if (grid->input_cursor >= grid->input_length) return;
        blank_input(grid, grid->input_cursor);
        break;
    default: return;
    }
    changed(grid);
}

void textgrid_move(window_record *win, int32_t code) {
    textgrid_record *grid = editing_grid(win);
    if (!grid) return;
    int32_t cursor = grid->input_cursor;
    switch (code) {
    case edit_cursor_left: if (cursor > 0) cursor--; break;
    case edit_cursor_right: if (cursor < grid->input_length) cursor++; break;
    case edit_line_start: cursor = 0; break;
    case edit_line_end: cursor = grid->input_length; break;
    default: break;
    }
    // When the cursor does not move, nothing changes. Otherwise only the cursor position is set,
    // and nothing is redrawn.
    if (cursor == grid->input_cursor) return;
    grid->input_cursor = cursor;
    show_cursor(grid);
}
