// The window system: the window record, the list of all windows, the tree
// they form over the content box, focus, and the operations that the event
// wait, the stream layer and the other window kinds call.
#pragma once

#include <cstdint>

#include "glk/core/attributes.h"
#include "glk/glk.h"
#include "glk/core/screen_driver.h"
#include "glk/core/styles.h"
#include "glk/core/window_services.h"

constexpr glui32 kWindowMagic = 0x2662;

struct pair_record;
struct blank_record;
struct textbuf_record;
struct textgrid_record;
struct graphics_record;
struct window_kind;

// The record of the window's kind, chosen by its type.
union window_kind_data {
    void *any;
    pair_record *pair;
    blank_record *blank;
    textbuf_record *textbuf;
    textgrid_record *textgrid;
    graphics_record *graphics;
};

struct window_record {
    glui32 magic;          // kWindowMagic while the window exists
    glui32 rock;
    glui32 type;           // wintype_*
    const window_kind *kind;  // the operations of its type (glk/windows/kinds.h)
    window_box box;
    window_record *parent; // the pair holding this window; none for the root
    window_kind_data data;
    text_attribute styles[style_count];
    stream_record *stream;
    stream_record *echo;
    glui32 mouse_request;
    glui32 line_request;
    glui32 char_request;
    glui32 link_request;
    glui32 style;          // current style of the window stream
    int32_t direct_fg;     // colours of style -1
    int32_t direct_bg;
    dispatch_rock disprock;
    window_record *next;   // older
    window_record *prev;   // newer
};

// Global state.
extern window_record *window_list;   // newest window
extern window_record *root_window;
extern window_record *focus_window;
extern window_box content_box;

// Start-up and boxes.
void windows_init();
void content_box_compute();

// Records and the tree.
window_record *window_create_record(glui32 type, glui32 rock);
dispatch_rock *window_dispatch_rock(winid_t win);
void window_delete_record(window_record *win);
void window_destroy_tree(window_record *win, int whole_subtree);
window_record *window_next_in_tree(window_record *win);

// Per-kind operations.
void window_rearrange(window_record *win, window_box box);
void window_redraw(window_record *win);
void screen_redraw();
void put_blanks(int32_t n);

// Window output and the stream layer's view of a window.
void window_put_char(window_record *win, unsigned char ch);
void windows_drop_echo(stream_record *str);
int window_line_request_pending(const window_record *win);
stream_record *window_echo_stream(const window_record *win);
void window_style_set(window_record *win, glui32 style);
const text_attribute *window_style_attributes(winid_t win);

// Operations of the event wait.
int32_t windows_want_mouse();
void windows_update();
void buffers_page(int32_t show_all);
void buffers_trim();
void focus_input_window();
void refresh();
void cursor_to_focus();
// Stores the mouse event of the first window under the click that asked for
// one; 1 when it did.
int32_t mouse_hit_test(const click_record &click);

// Key commands: both arguments are ignored.
void change_focus(window_record *win, int32_t argument);
void refresh(window_record *win, int32_t argument);
