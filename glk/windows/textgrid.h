// Text grid windows: a fixed rectangle of cells with a cursor, each row
// remembering which of its columns changed since they were last drawn.
#pragma once

#include <cstdint>

#include "glk/glk.h"
#include "glk/windows/windows.h"

// One row of cells; the three arrays hold `capacity` cells each.
struct textgrid_line {
    int32_t capacity;
    unsigned char *characters;  // a blank in an empty cell
    unsigned char *attributes;  // style 0-11, or direct colours (bg << 4 | fg) when flagged
    unsigned char *flags;       // 1 when the cell holds direct colours
    int32_t dirty_first;        // first changed column; -1 when clean
    int32_t dirty_end;          // one past the last changed column; -1 when clean
};

struct textgrid_record {
    window_record *window;
    int32_t width;
    int32_t height;
    textgrid_line *rows;
    int32_t row_capacity;
    int32_t cursor_x;
    int32_t cursor_y;
    int32_t dirty_first;     // first row with changed cells; -1 when none
    int32_t dirty_end;
    char *input_buffer;      // the story's buffer while a line request is pending
    int32_t input_column;
    int32_t input_row;
    int32_t input_maximum;
    int32_t input_cursor;
    int32_t input_length;
    int32_t saved_style;
    dispatch_rock input_rock;
    int32_t background;
};

constexpr int32_t kGridInputStyle = 8;

// Storage.
int32_t textgrid_init_lines(textgrid_line *rows, int32_t first, int32_t end, int32_t width);
void textgrid_free_lines(textgrid_record *grid);
// Takes columns [first, end) of the row into the dirty ranges.
void textgrid_mark_dirty(textgrid_record *grid, int32_t row, int32_t first, int32_t end);
// Sets one cell to a blank of the Normal style.
void textgrid_blank_cell(textgrid_line &line, int32_t column);

// Draws the changed runs, or with all = 1 every cell, clipped to the
// grid's current size.
void textgrid_redraw(textgrid_record *grid, int32_t all);
