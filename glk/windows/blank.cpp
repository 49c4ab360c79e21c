// Blank windows: a box of ':' with slanted corners.
#include <cstdlib>

#include "glk/core/screen_driver.h"
#include "glk/windows/blank.h"

// calloc zero-fills the record; when allocation fails, the window's data stays as it was and false
// is returned.
bool blank_create(window_record *win) {
    blank_record *blank = static_cast<blank_record *>(std::calloc(1, sizeof(blank_record)));
    if (!blank) return false;
    blank->window = win;
    win->data.blank = blank;
    return true;
}

// A window without a record is left alone; the back pointer is cleared before the record is freed.
void blank_destroy(window_record *win) {
    blank_record *blank = win->data.blank;
    if (!blank) return;
    blank->window = nullptr;
    std::free(blank);
}

void blank_rearrange(window_record *win, window_box box) { win->box = box; }

static void put_at(int32_t row, int32_t column, char ch) {
    screen_move(row, column);
    screen_put_char(ch);
}

// Fills rows top to bottom-1 and columns left to right-1 with ':', then overwrites the corners.
// For example, a box of rows 2 to 4 and columns 0 to 3 gets '/' at (2,0), '\' at (2,3) and at
// (4,0), and '/' at (4,3).
void blank_redraw(window_record *win) {
    const window_box &box = win->box;
    for (int32_t row = box.top; row < box.bottom; row++) {
        screen_move(row, box.left);
        for (int32_t column = box.left; column < box.right; column++) screen_put_char(':');
    }
    put_at(box.top, box.left, '/');
    put_at(box.top, box.right - 1, '\\');
    put_at(box.bottom - 1, box.left, '\\');
    put_at(box.bottom - 1, box.right - 1, '/');
}
