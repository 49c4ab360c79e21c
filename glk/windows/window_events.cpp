// What the event wait asks of the windows: updates, paging, trimming, focus,
// the full repaint, the input cursor and the mouse hit test.
#include "glk/core/screen_driver.h"
#include "glk/windows/kinds.h"
#include "glk/windows/services.h"
#include "glk/windows/textbuf.h"
#include "glk/windows/windows.h"

int32_t windows_want_mouse() {
    for (const window_record *win = window_list; win; win = win->next)
        if (win->mouse_request) return 1;
    return 0;
}

void windows_update() {
    for (window_record *win = window_list; win; win = win->next)
        if (win->kind->update) win->kind->update(win);
}

void buffers_page(int32_t show_all) {
    for (window_record *win = window_list; win; win = win->next)
        if (win->type == wintype_TextBuffer) textbuf_page(win, show_all);
}

void buffers_trim() {
    for (window_record *win = window_list; win; win = win->next)
        if (win->type == wintype_TextBuffer) textbuf_trim(win);
}

// Tree order wrapping round: after the last window comes none, after none
// the root again.
static window_record *next_wrapping(window_record *win) { return window_next_in_tree(win); }

void change_focus(window_record *, int32_t) {
    window_record *start = focus_window;
    window_record *win = next_wrapping(start);
    while (win != start) {
        if (win && win->type != wintype_Pair) {
            focus_window = win;
            return;
        }
        win = next_wrapping(win);
        if (!win && !start) return;  // an empty tree, or no focus and a full walk done
    }
}

static bool waits_for_keys(const window_record *win) {
    return win->line_request || win->char_request;
}

void focus_input_window() {
    if (focus_window && waits_for_keys(focus_window)) return;
    window_record *start = focus_window;
    window_record *win = next_wrapping(start);
    while (win != start) {
        if (!win) {
            if (!start) return;  // no focus: the walk ran past the last window
        } else if (waits_for_keys(win)) {
            focus_window = win;
            return;
        }
        win = next_wrapping(win);
    }
}

void refresh() {
    screen_clear();
    screen_redraw();
    message_draw();
    screen_refresh();
}

// The key command: the terminal may show what was never drawn (another
// program's output), so every cell goes out again, not only the changes.
void refresh(window_record *, int32_t) {
    screen_redraw_all();
    refresh();
}

static int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The cursor never leaves the focus window's box; a window without cells
// sends it to the same place as no focus at all.  It shows only where the
// player types: a cursor anywhere else (on another window, on scrolled-back
// text) would say that typing goes there.  A terminal cannot hide its
// cursor and parks it in those places.
void cursor_to_focus() {
    window_record *win = focus_window;
    if (root_window && win && !box_is_empty(win->box)) {
        int32_t x = 0, y = 0;
        bool typing_here = win->kind->cursor && win->kind->cursor(win, &x, &y);
        const window_box &box = win->box;
        x = clamp(x, 0, box.right - box.left - 1);
        y = clamp(y, 0, box.bottom - box.top - 1);
        screen_move(box.top + y, box.left + x);
        if (!typing_here) screen_hide_cursor();
        return;
    }
    int32_t row = content_box.bottom - 1, column = content_box.right - 1;
    screen_move(row < 0 ? 0 : row, column < 0 ? 0 : column);
    screen_hide_cursor();
}

int32_t mouse_hit_test(const click_record &click) {
    const int32_t column = click.column, row = click.row;
    for (window_record *win = window_list; win; win = win->next) {
        if (!win->mouse_request) continue;
        const window_box &box = win->box;
        if (column < box.left || column >= box.right || row < box.top || row >= box.bottom)
            continue;
        glui32 val1, val2;
        if (win->type == wintype_Graphics) {
            int32_t x = box.left, y = box.top;
            cells_to_pixels(&x, &y);
            val1 = glui32(click.x - x);
            val2 = glui32(click.y - y);
        } else {
            val1 = glui32(column - box.left);
            val2 = glui32(row - box.top);
        }
        event_store(evtype_MouseInput, win, val1, val2);
        win->mouse_request = 0;
        return 1;
    }
    return 0;
}
