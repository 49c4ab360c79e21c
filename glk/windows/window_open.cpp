// Opening and closing windows, and changing a pair's arrangement.
#include "glk/core/message.h"
#include "glk/core/stream_record.h"
#include "glk/windows/kinds.h"
#include "glk/windows/pair.h"
#include "glk/windows/windows.h"

namespace {

// The division must be exactly Fixed or Proportional, and the direction no larger than Below.
// Other bits of method are not checked here.
bool method_is_valid(glui32 method) {
    glui32 division = method & winmethod_DivisionMask;
    if (division != winmethod_Fixed && division != winmethod_Proportional) {
        library_error("window_open: invalid method (not fixed or proportional)");
        return false;
    }
    if ((method & winmethod_DirMask) > winmethod_Below) {
        library_error("window_open: invalid method (bad direction)");
        return false;
    }
    return true;
}

// Makes the kind data of a new window; false, after the kind's report if
// it has one, when the window must go again.
bool kind_create(window_record *win) {
    const window_kind *kind = win->kind;
    if (!kind) return false;
    // A kind with no create, or whose create fails, gets its refusal text reported if it has one.
    if (kind->create && kind->create(win)) return true;
    if (kind->create_refusal) library_error(kind->create_refusal);
    return false;
}

// A null parent means the old child was the root. If neither child of the pair matches, nothing
// changes.
void replace_child(window_record *parent, window_record *old_child, window_record *new_child) {
    if (!parent) {
        root_window = new_child;
        return;
    }
    pair_record *pair = parent->data.pair;
    if (pair->child1 == old_child) pair->child1 = new_child;
    else if (pair->child2 == old_child) pair->child2 = new_child;
}

// Walks up the parent links, so a window counts as its own descendant.
bool is_descendant(const window_record *win, const window_record *ancestor) {
    for (const window_record *up = win; up; up = up->parent)
        if (up == ancestor) return true;
    return false;
}

}  // namespace

// The first window must be opened with a null split, and every later one with a non-null split.
// The method is only checked once a split exists, since the first window takes the whole content
// box.
winid_t glk_window_open(winid_t split, glui32 method, glui32 size, glui32 wintype, glui32 rock) {
    window_record *old_parent = nullptr;
    if (!root_window) {
        if (split) {
            library_error("window_open: ref must be NULL");
            return nullptr;
        }
    } else {
        if (!split) {
            library_error("window_open: ref must not be NULL");
            return nullptr;
        }
        if (!method_is_valid(method)) return nullptr;
        old_parent = split->parent;
        if (old_parent && old_parent->type != wintype_Pair) {
            library_error("window_open: parent window is not Pair");
            return nullptr;
        }
    }

    window_record *win = window_create_record(wintype, rock);
    if (!win) {
        library_error("window_open: unable to create window");
        return nullptr;
    }
    // Any failure after the record exists deletes it again, so a refused window leaves nothing in
    // the window list.
    if (!kind_create(win)) {
        window_delete_record(win);
        return nullptr;
    }

    if (!root_window) {
        root_window = win;
        window_rearrange(win, content_box);
        screen_redraw();
        return win;
    }

    // The new pair takes the split's place in the tree. The split becomes child1 and the new
    // window child2, and the pair divides the box the split had.
    window_record *pair_win = window_create_record(wintype_Pair, 0);
    pair_record *pair = pair_win ? pair_create(pair_win, method, win, size) : nullptr;
    if (!pair) {
        if (pair_win) window_delete_record(pair_win);
        library_error("window_open: unable to create window");
        // Once its kind data exists, the new window goes through window_destroy_tree rather than a
        // bare record delete.
        window_destroy_tree(win, 1);
        return nullptr;
    }
    pair_win->data.pair = pair;
    // The box is saved before any links change, because window_rearrange is given it for the pair.
    window_box old_box = split->box;
    pair->child1 = split;
    pair->child2 = win;
    split->parent = pair_win;
    win->parent = pair_win;
    pair_win->parent = old_parent;
    replace_child(old_parent, split, pair_win);
    window_rearrange(pair_win, old_box);
    window_redraw(pair_win);
    return win;
}

// Closing the root empties the tree and redraws the whole screen.
void glk_window_close(winid_t win, stream_result_t *result) {
    if (!win) {
        library_error("window_close: invalid ref");
        return;
    }
    window_record *pair_win = win->parent;
    if (!pair_win) {
        root_window = nullptr;
        // The stream result is filled before the destroy, which also takes the stream.
        stream_fill_result(win->stream, result);
        window_destroy_tree(win, 1);
        screen_redraw();
        return;
    }
    pair_record *pair = pair_win->data.pair;
    window_record *sibling;
    if (pair->child1 == win) sibling = pair->child2;
    else if (pair->child2 == win) sibling = pair->child1;
    else {
        library_error("window_close: window tree is corrupted");
        return;
    }

    window_box pair_box = pair_win->box;
    window_record *grand = pair_win->parent;
    // The sibling moves up into the pair's place under the grandparent, or becomes root when the
    // pair was root.
    replace_child(grand, pair_win, sibling);
    sibling->parent = grand;

    stream_fill_result(win->stream, result);
    window_destroy_tree(win, 1);
    // The closed window is already destroyed, so its slot in the pair is cleared before the pair
    // record itself goes.
    if (pair->child1 == win) pair->child1 = nullptr;
    else pair->child2 = nullptr;
    window_destroy_tree(pair_win, 0);

    // Every pair from the sibling up whose key_damaged flag is set has it cleared, and then the
    // whole tree is laid out again from the content box. Otherwise only the sibling is laid out,
    // taking the pair's old box.
    bool damaged = false;
    for (window_record *up = sibling; up; up = up->parent) {
        if (up->type != wintype_Pair || !up->data.pair->key_damaged) continue;
        up->data.pair->key_damaged = 0;
        damaged = true;
    }
    if (damaged) {
        window_rearrange(root_window, content_box);
        screen_redraw();
    } else {
        window_rearrange(sibling, pair_box);
        window_redraw(sibling);
    }
}

void glk_window_get_arrangement(winid_t win, glui32 *methodptr, glui32 *sizeptr,
                                winid_t *keywinptr) {
    if (!win) {
        library_error("window_get_arrangement: invalid ref");
        return;
    }
    if (win->type != wintype_Pair) {
        library_error("window_get_arrangement: not a Pair window");
        return;
    }
    const pair_record *pair = win->data.pair;
    // The method is rebuilt as direction OR division, the form glk_window_open takes.
    if (methodptr) *methodptr = glui32(pair->direction) | glui32(pair->division);
    if (sizeptr) *sizeptr = glui32(pair->size);
    if (keywinptr) *keywinptr = pair->key;
}

void glk_window_set_arrangement(winid_t win, glui32 method, glui32 size, winid_t keywin) {
    if (!win) {
        library_error("window_set_arrangement: invalid ref");
        return;
    }
    if (win->type != wintype_Pair) {
        library_error("window_set_arrangement: not a Pair window");
        return;
    }
    pair_record *pair = win->data.pair;
    // A new key must be a non-pair inside this pair's subtree; a null keywin keeps the current
    // key.
    if (keywin) {
        if (keywin->type == wintype_Pair) {
            library_error("window_set_arrangement: keywin cannot be a Pair");
            return;
        }
        if (!is_descendant(keywin, win)) {
            library_error("window_set_arrangement: keywin must be a descendant");
            return;
        }
    }
    window_record *key = keywin ? keywin : pair->key;
    glui32 direction = method & winmethod_DirMask;
    // Left and Right come first among the Glk direction values, so this is true for a side-by-side
    // split. A pair may not switch between side-by-side and stacked.
    bool new_vertical = direction <= winmethod_Right;
    if (new_vertical && !pair->vertical) {
        library_error("window_set_arrangement: split must stay horizontal");
        return;
    }
    if (!new_vertical && pair->vertical) {
        library_error("window_set_arrangement: split must stay vertical");
        return;
    }
    if (key && key->type == wintype_Blank &&
        (method & winmethod_DivisionMask) == winmethod_Fixed) {
        library_error("window_set_arrangement: a Blank window cannot have a fixed size");
        return;
    }
    // A change between forward and backward direction swaps the children; for example, going from
    // Below to Above makes child2 the new child1.
    int32_t new_backward = (direction == winmethod_Left || direction == winmethod_Above) ? 1 : 0;
    if (new_backward != pair->backward) {
        window_record *first = pair->child1;
        pair->child1 = pair->child2;
        pair->child2 = first;
    }
    pair_set_method(pair, method);
    pair->key = key;
    pair->size = int32_t(size);
    // The pair is laid out again within its own unchanged box.
    window_rearrange(win, win->box);
    window_redraw(win);
}
