// Text grid input: a line typed in place at the cursor, and single keys.
#include <cstring>

#include "glk/core/chars.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/kinds.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/services.h"
#include "glk/windows/textgrid.h"

namespace {

textgrid_record *pending_grid(window_record *win) {
    // Only a grid window with a pending line request that still has its buffer can end a line.
    if (!win || win->type != wintype_TextGrid || !win->line_request) return nullptr;
    textgrid_record *grid = win->data.textgrid;
    return grid && grid->input_buffer ? grid : nullptr;
}

// The longest line that fits from the cursor to the row's end; none when
// the cursor lies outside the grid.
int32_t room_at_cursor(const textgrid_record *grid, glui32 maximum) {
    int32_t x = grid->cursor_x, y = grid->cursor_y;
    // A cursor exactly at the right edge passes the check and leaves room for 0 characters.
    if (!grid->rows || x < 0 || x > grid->width || y < 0 || y >= grid->height) return 0;
    int32_t room = grid->width - x;
    // Example: width 80, cursor at column 70, maximum 255 gives room for 10.
    return maximum < glui32(room) ? int32_t(maximum) : room;
}

// Ends the pending line: the story's copy, the echo, the cursor below it.
// Answers the length typed.
glui32 end_line(window_record *win, textgrid_record *grid) {
    int32_t length = grid->input_length;
    char *buffer = grid->input_buffer;
    if (length > 0) {
        // The typed line is read back from the input row's cells and turned from display bytes
        // into typed bytes.
        const unsigned char *typed = grid->rows[grid->input_row].characters + grid->input_column;
        for (int32_t i = 0; i < length; ++i) buffer[i] = char(display_to_typed(typed[i]));
    }
    if (win->echo) stream_put_line(win->echo, buffer, glui32(length));
    grid->cursor_x = 0;
    // The cursor moves to the start of the row below the input.
    grid->cursor_y = grid->input_row + 1;
    win->style = glui32(grid->saved_style);
    // The maximum is read before the fields are zeroed, so the buffer is released with the same
    // count it was retained with.
    glui32 maximum = glui32(grid->input_maximum);
    win->line_request = 0;
    grid->input_buffer = nullptr;
    grid->input_maximum = grid->input_column = grid->input_row = 0;
    registry_array_released(buffer, maximum, kRetainedBufferType, grid->input_rock);
    return glui32(length);
}

}  // namespace

void textgrid_request_line(window_record *win, char *buffer, glui32 maximum, glui32 initial) {
    textgrid_record *grid = win->data.textgrid;
    if (!grid) return;
    // The line is limited to the room left on the cursor's row.
    int32_t max = room_at_cursor(grid, maximum);
    grid->input_buffer = buffer;
    grid->input_maximum = max;
    grid->input_cursor = grid->input_length = 0;
    grid->input_column = grid->cursor_x;
    grid->input_row = grid->cursor_y;
    grid->saved_style = int32_t(win->style);
    win->style = kGridInputStyle;
    // Initial text longer than the room is cut to fit.
    int32_t n = initial < glui32(max) ? int32_t(initial) : max;
    if (n > 0) {
        textgrid_line &line = grid->rows[grid->input_row];
        for (int32_t i = 0; i < n; ++i)
            line.characters[grid->input_column + i] = typed_to_display(static_cast<unsigned char>(buffer[i]));
        std::memset(line.attributes + grid->input_column, kGridInputStyle, size_t(n));
        std::memset(line.flags + grid->input_column, 0, size_t(n));
        textgrid_mark_dirty(grid, grid->input_row, grid->input_column, grid->input_column + n);
        // The cursor starts after the initial text.
        grid->input_length = grid->input_cursor = n;
        grid->cursor_x = grid->input_column + n;
    }
    // The buffer is retained with the limited length, not the caller's maximum.
    registry_array_retained(buffer, glui32(max), kRetainedBufferType, &grid->input_rock);
}

void textgrid_accept_line(window_record *win, int32_t) {
    textgrid_record *grid = pending_grid(win);
    if (!grid) return;
    glui32 length = end_line(win, grid);
    // The completed line is queued as a line-input event.
    event_store(evtype_LineInput, win, length, 0);
}

void textgrid_cancel_line(window_record *win, event_t *event) {
    textgrid_record *grid = pending_grid(win);
    if (!grid) return;
    glui32 length = end_line(win, grid);
    // Cancelling fills the caller's event instead of queueing one.
    event->type = evtype_LineInput;
    event->win = win;
    event->val1 = length;
}

void textgrid_accept_key(window_record *win, int32_t key) {
    // The character request ends with this key, which is queued as a character event.
    win->char_request = 0;
    event_store(evtype_CharInput, win, glui32(key), 0);
}
