// The window tree: laying out and drawing windows through their kinds,
// tree order, destroying subtrees, and drawing the whole tree.
#include "glk/core/screen_driver.h"
#include "glk/windows/kinds.h"
#include "glk/windows/pair.h"
#include "glk/windows/windows.h"

namespace {

const char kBlanks[] = "                ";  // 16
constexpr int32_t kBlankCount = 16;

// The child that comes first in tree order: the left or top one.
window_record *first_child(const pair_record *pair) {
    return pair->backward ? pair->child2 : pair->child1;
}

window_record *second_child(const pair_record *pair) {
    return pair->backward ? pair->child1 : pair->child2;
}

// A pair's children go first when the whole subtree goes; otherwise the
// caller has already put them elsewhere in the tree.
void kind_destroy(window_record *win, int whole_subtree) {
    if (whole_subtree && win->type == wintype_Pair) {
        pair_record *pair = win->data.pair;
        if (pair->child1) window_destroy_tree(pair->child1, 1);
        if (pair->child2) window_destroy_tree(pair->child2, 1);
    }
    if (win->kind->destroy) win->kind->destroy(win);
    win->data.any = nullptr;
}

}  // namespace

void window_rearrange(window_record *win, window_box box) {
    if (win->kind->rearrange) win->kind->rearrange(win, box);
}

void window_redraw(window_record *win) {
    if (box_is_empty(win->box)) return;
    if (win->kind->redraw) win->kind->redraw(win);
}

void screen_redraw() {
    if (root_window) {
        window_redraw(root_window);
        return;
    }
    screen_clear();
    int32_t row = (content_box.top + content_box.bottom) / 2;
    int32_t column = (content_box.left + content_box.right) / 2 - 7;
    if (column < 0) column = 0;
    screen_move(row, column);
    screen_put_string("Please wait");
}

void put_blanks(int32_t n) {
    while (n > kBlankCount - 1) {
        screen_put_string(kBlanks);
        n -= kBlankCount;
    }
    if (n > 0) screen_put_string(kBlanks + (kBlankCount - n));
}

window_record *window_next_in_tree(window_record *win) {
    if (!win) return root_window;
    if (win->type == wintype_Pair) return first_child(win->data.pair);
    while (win->parent) {
        const pair_record *pair = win->parent->data.pair;
        if (win == first_child(pair)) return second_child(pair);
        win = win->parent;
    }
    return nullptr;
}

void window_destroy_tree(window_record *win, int whole_subtree) {
    if (win == focus_window) focus_window = nullptr;
    for (window_record *up = win->parent; up; up = up->parent) {
        pair_record *pair = up->data.pair;
        if (pair && pair->key == win) {
            pair->key = nullptr;
            pair->key_damaged = 1;
        }
    }
    kind_destroy(win, whole_subtree);
    window_delete_record(win);
}
