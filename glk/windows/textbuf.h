// Text buffer windows: the text with its style runs, the display lines made
// by word-wrapping it to the window's width, and the redraw of what changed.
#pragma once

#include <cstdint>

#include "glk/windows/windows.h"

// One picture placed in a buffer's text; its placeholder is byte 1 at
// `position`.
struct textbuf_image {
    int32_t alignment;  // imagealign_*
    int32_t width;      // cells
    int32_t height;     // rows
    int32_t position;
    int32_t picture;
    int32_t unused1, unused2;
    textbuf_image *next;
};

struct textbuf_style_run {
    int16_t style;       // 0-11, or -1 for direct colours
    int32_t position;    // first text position of the run
    int32_t foreground;  // direct colours when the run began
    int32_t background;
};

enum : int16_t {
    item_word = 1,
    item_spaces = 2,
    item_break = 3,
    item_picture = 5,
};

struct textbuf_item {
    int16_t kind;
    int16_t style;
    int32_t foreground;
    int32_t background;
    int32_t position;
    int32_t width;
    textbuf_image *picture;
};

// A reserved row (kept free above or below a tall picture's line) has no
// items and this fitting count.
constexpr int32_t kReservedRow = -1;

struct textbuf_line {
    int32_t item_count;
    textbuf_item *items;  // owned by the line; none when empty
    int32_t position;     // first text position
    int32_t width;        // all items, trailing spaces included
    int32_t paragraph;    // 1 when the line begins a paragraph
    int32_t fitting;      // leading items that are drawn, or kReservedRow
};

inline bool line_is_reserved(const textbuf_line &line) { return line.fitting == kReservedRow; }

// Where the view and the pager's seen mark stand in the text while a new
// width waits to be laid out, so that the re-wrap keeps them in place.
struct textbuf_rewrap {
    int32_t pending;        // 1 from the width change to the layout after it
    int32_t top_position;   // text of the top line; -1: the end of the text in view
    int32_t seen_position;  // text of the seen mark
    int32_t all_seen;       // everything laid out had been seen
};

struct textbuf_record {
    window_record *window;
    textbuf_image *pictures;
    unsigned char *text;
    int32_t length;
    int32_t capacity;
    int32_t width;
    int32_t height;
    int32_t changed_start;
    int32_t changed_end;
    int32_t changed_delta;
    int32_t redraw_all;
    textbuf_line *lines;
    int32_t line_count;
    int32_t line_capacity;
    textbuf_style_run *runs;
    int32_t run_count;
    int32_t run_capacity;
    textbuf_line *layout_lines;
    int32_t layout_line_capacity;
    textbuf_item *layout_items;
    int32_t layout_item_capacity;
    char **history;
    int32_t history_browse;
    int32_t history_oldest;
    int32_t history_next;
    int32_t top_line;
    int32_t top_position;
    int32_t seen_line;
    char *input_buffer;
    int32_t input_maximum;
    int32_t input_start;
    int32_t input_cursor;
    int32_t saved_style;
    dispatch_rock input_rock;
    int32_t background;
    int32_t history_length;  // slots in the history ring
    textbuf_rewrap rewrap;
};

// Window-kind operations.
// Makes the window's record; false when memory runs out.
bool textbuf_create(window_record *win);
void textbuf_destroy(window_record *win);
void textbuf_rearrange(window_record *win, window_box box);
void textbuf_redraw_all(window_record *win);
void textbuf_update(window_record *win);
void textbuf_clear(window_record *win);
void textbuf_put_char(window_record *win, unsigned char ch);

// Storage primitives.
void textbuf_push_style(textbuf_record *tb, int32_t style);
void textbuf_replace(textbuf_record *tb, const unsigned char *bytes, int32_t n, int32_t at,
                     int32_t old);
int32_t textbuf_line_at(const textbuf_record *tb, int32_t position);
// The first row of a display line: the line itself or the first of the rows
// reserved above it.
int32_t textbuf_first_row(const textbuf_record *tb, int32_t line);
int32_t textbuf_run_at(const textbuf_record *tb, int32_t position);
textbuf_image *textbuf_image_at(const textbuf_record *tb, int32_t position);
void textbuf_free_line_items(textbuf_record *tb, int32_t first, int32_t end);
int32_t textbuf_layout(textbuf_record *tb, int32_t start, int32_t end, int32_t paragraph);
void textbuf_splice_lines(textbuf_record *tb, int32_t first, int32_t end, int32_t n);
void textbuf_redraw(textbuf_record *tb);

// The pager status text for a view of `height` rows from `top` over `total`
// lines, written into `out` (at least 64 bytes).
void pager_status(char *out, int32_t top, int32_t height, int32_t total, int more,
                  int fraction, int percent);

// Growing the record's arrays by doubling; false when memory runs out or
// the count would not fit 32 bits.
bool textbuf_grow_text(textbuf_record *tb, int32_t needed);
bool textbuf_grow_runs(textbuf_record *tb, int32_t needed);
bool textbuf_grow_lines(textbuf_line **lines, int32_t *capacity, int32_t needed);
bool textbuf_grow_items(textbuf_record *tb, int32_t needed);

// Line input, the pager and trimming.
// Where the input cursor stands, relative to the window; true when that is
// where the player types, false while the input is out of view or the text
// is scrolled back from its end.
bool textbuf_cursor(window_record *win, int32_t *column, int32_t *row);
void textbuf_request_line(window_record *win, char *buffer, glui32 maximum, glui32 initial);
void textbuf_cancel_line(window_record *win, event_t *event);
void textbuf_page(window_record *win, int show_all);
// A re-wrap for a new width: remember where the view and the seen mark
// stand in the text (before the box changes), and put them at the same
// places in the new display lines (after the layout).
void textbuf_rewrap_remember(textbuf_record *tb);
void textbuf_rewrap_restore(textbuf_record *tb);
void textbuf_trim(window_record *win);
// Text above this length between two waits is trimmed at once, so that a
// story printing without waiting keeps its memory bounded.
constexpr int32_t kTextbufOvergrown = 6000 + 4 * 1024 * 1024;
void textbuf_trim_overgrown(window_record *win);

// Pictures: each program queues and draws them its own way (its graphics
// operations, glk/windows/kinds.h).
