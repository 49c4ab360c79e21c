// The window kinds: one record of operations per kind (pair, blank, text
// buffer, text grid, graphics), the operations of text grids, and the
// graphics windows and pictures that each program supplies for its own
// display.
#pragma once

#include "glk/windows/windows.h"

// What a kind of window does.  A window takes the record of its type when
// it is made, and the window system reaches the kind only through it.  An
// operation the kind does not have is left out (null): asking a window of
// that kind for it does nothing.
struct window_kind {
    glui32 type = 0;  // wintype_*

    // The kind data: create makes it and stores it in the window, false when
    // it cannot be made; glk_window_open then reports create_refusal (none:
    // nothing).  Pair windows have no create: glk_window_open makes them
    // itself when it splits a window, and refuses a story that asks for one.
    bool (*create)(window_record *win) = nullptr;
    const char *create_refusal = nullptr;
    void (*destroy)(window_record *win) = nullptr;

    // Layout and drawing: store a new box, draw the whole box, draw what
    // changed since the last drawing, clear the contents.
    void (*rearrange)(window_record *win, window_box box) = nullptr;
    void (*redraw)(window_record *win) = nullptr;
    void (*update)(window_record *win) = nullptr;
    void (*clear)(window_record *win) = nullptr;

    // Output, line input, and where the player types: the input cursor
    // relative to the window, true when typing goes there.
    void (*put_char)(window_record *win, unsigned char ch) = nullptr;
    void (*request_line)(window_record *win, char *buffer, glui32 maximum,
                         glui32 initial) = nullptr;
    void (*cancel_line)(window_record *win, event_t *event) = nullptr;
    bool (*cursor)(window_record *win, int32_t *column, int32_t *row) = nullptr;

    // Key lookup, after the bindings and the link chooser: the kind's key
    // maps (key_map_index numbers, -1: none), searched in this order.  Its
    // own map for the key (entries named in reveal-codes mode when
    // own_map_named); the paging map, whose entry takes every key while
    // paged says text waits to be read; with a line request the line
    // map's lookup; with a character request the character map's entry,
    // whatever the key.
    int32_t own_map = -1;
    bool own_map_named = false;
    int32_t paging_map = -1;
    bool (*paged)(const window_record *win) = nullptr;
    int32_t line_map = -1;
    int32_t char_map = -1;

    // What glk_window_get_size answers (without it: 0 x 0), and the cells
    // a Fixed split keeps for a key window of the kind, from the size the
    // story gave (without it the kind keeps no Fixed size: nothing).
    void (*get_size)(window_record *win, glui32 *width, glui32 *height) = nullptr;
    int32_t (*fixed_cells)(glui32 size, glui32 method) = nullptr;
};

// The kinds of the window system itself; graphics windows are the
// program's (below).
extern const window_kind pair_kind;
extern const window_kind blank_kind;
extern const window_kind textbuf_kind;
extern const window_kind textgrid_kind;

// The record of a wintype, or none for a number that names no kind.
const window_kind *window_kind_for(glui32 type);

// Text grids.
bool textgrid_create(window_record *win);
void textgrid_destroy(window_record *win);
void textgrid_rearrange(window_record *win, window_box box);
void textgrid_redraw_all(window_record *win);
void textgrid_update(window_record *win);
void textgrid_clear(window_record *win);
void textgrid_put_char(window_record *win, unsigned char ch);
void textgrid_move_cursor(window_record *win, glui32 x, glui32 y);
// Where the grid's cursor stands; false when it has run off the grid.
bool textgrid_cursor(window_record *win, int32_t *column, int32_t *row);
void textgrid_request_line(window_record *win, char *buffer, glui32 maximum, glui32 initial);
void textgrid_cancel_line(window_record *win, event_t *event);

// Graphics windows and the pictures in text buffers, which each program
// draws its own way.  The graphical program installs its record at
// start-up; a program that installs none cannot open graphics windows, and
// its text buffers draw no pictures.
struct textbuf_image;
struct graphics_operations {
    // The graphics window kind.  Its Fixed size is given in pixels.
    window_kind kind;
    // The drawing requests that only graphics windows take.
    void (*erase_rect)(window_record *win, glsi32 left, glsi32 top, glui32 width,
                       glui32 height) = nullptr;
    void (*fill_rect)(window_record *win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                      glui32 height) = nullptr;
    void (*set_background)(window_record *win, glui32 color) = nullptr;
    // Pictures in text buffers: queued by the redraw, drawn at its end.  A
    // picture's place is given with its buffer's box and background colour.
    void (*queue_image)(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t row,
                        int32_t column, int32_t background, textbuf_image *image) = nullptr;
    void (*draw_queued_images)() = nullptr;
};
void windows_install_graphics(const graphics_operations *operations);
extern const graphics_operations *installed_graphics;

// Hyperlink captions of a window stream.
void link_caption_add_char(stream_record *str, unsigned char ch);
