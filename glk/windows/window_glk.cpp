// The Glk accessors of windows: iteration, rock, tree links, type, streams,
// size, and the drawing requests that only graphics windows take.
#include "glk/core/message.h"
#include "glk/core/stream_record.h"
#include "glk/windows/kinds.h"
#include "glk/windows/pair.h"
#include "glk/windows/windows.h"

winid_t glk_window_iterate(winid_t win, glui32 *rockptr) {
    // Follows window_list order, which puts the newest window first because window_create_record
    // adds at the head; a null win starts the walk, and the rock is 0 once the end is reached.
    window_record *next = win ? win->next : window_list;
    if (rockptr) *rockptr = next ? next->rock : 0;
    return next;
}

winid_t glk_window_get_root(void) { return root_window; }

// A null window makes no stream current.
void glk_set_window(winid_t win) { stream_set_current(win ? win->stream : nullptr); }

glui32 glk_window_get_rock(winid_t win) {
    if (!win) {
        library_error("window_get_rock: invalid ref.");
        return 0;
    }
    return win->rock;
}

winid_t glk_window_get_parent(winid_t win) {
    if (!win) {
        library_error("window_get_parent: invalid ref");
        return nullptr;
    }
    return win->parent;
}

// The root has no parent and so no sibling. Any other window's parent is a pair, and the answer is
// that pair's other child.
winid_t glk_window_get_sibling(winid_t win) {
    if (!win) {
        library_error("window_get_sibling: invalid ref");
        return nullptr;
    }
    if (!win->parent) return nullptr;
    const pair_record *pair = win->parent->data.pair;
    return pair->child1 == win ? pair->child2 : pair->child1;
}

glui32 glk_window_get_type(winid_t win) {
    if (!win) {
        library_error("window_get_type: invalid ref");
        return 0;
    }
    return win->type;
}

strid_t glk_window_get_stream(winid_t win) {
    if (!win) {
        library_error("window_get_stream: invalid ref");
        return nullptr;
    }
    return win->stream;
}

strid_t glk_window_get_echo_stream(winid_t win) {
    if (!win) {
        library_error("window_get_echo_stream: invalid ref");
        return nullptr;
    }
    return win->echo;
}

// A null str is accepted and turns echoing off.
void glk_window_set_echo_stream(winid_t win, strid_t str) {
    if (!win) {
        library_error("window_set_echo_stream: invalid window id");
        return;
    }
    win->echo = str;
}

// The size comes from the window's kind; kinds with no get_size report 0 by 0. Either pointer may
// be null, and a null one is skipped.
void glk_window_get_size(winid_t win, glui32 *widthptr, glui32 *heightptr) {
    if (!win) {
        library_error("window_get_size: invalid ref");
        return;
    }
    glui32 width = 0, height = 0;
    if (win->kind->get_size) win->kind->get_size(win, &width, &height);
    if (widthptr) *widthptr = width;
    if (heightptr) *heightptr = height;
}

// Only graphics windows take this; the work goes to whichever graphics implementation is
// installed.
void glk_window_erase_rect(winid_t win, glsi32 left, glsi32 top, glui32 width, glui32 height) {
    if (!win || win->type != wintype_Graphics) {
        library_error("window_erase_rect: not a graphics window.");
        return;
    }
    installed_graphics->erase_rect(win, left, top, width, height);
}

void glk_window_fill_rect(winid_t win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                          glui32 height) {
    if (!win || win->type != wintype_Graphics) {
        library_error("window_fill_rect: not a graphics window.");
        return;
    }
    installed_graphics->fill_rect(win, color, left, top, width, height);
}

void glk_window_set_background_color(winid_t win, glui32 color) {
    if (!win || win->type != wintype_Graphics) {
        library_error("window_set_background_color: not a graphics window.");
        return;
    }
    installed_graphics->set_background(win, color);
}
