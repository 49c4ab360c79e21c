// Pair windows: the inner nodes of the window tree, each splitting its box
// between two children.
#pragma once

#include "glk/windows/windows.h"

struct pair_record {
    window_record *window;
    window_record *child1;   // the window that was split
    window_record *child2;   // the window the split made
    int32_t split;           // first cell of the border along the split axis
    int32_t border;          // 1 when a border was laid out
    int32_t direction;       // winmethod_Left .. winmethod_Below
    int32_t vertical;        // 1 for Left and Right
    int32_t backward;        // 1 for Left and Above: child2 lies before child1
    int32_t division;        // winmethod_Fixed or winmethod_Proportional
    window_record *key;      // the window whose size the split keeps
    int32_t key_damaged;     // 1 after the key window was destroyed
    int32_t size;            // Fixed: cells, pixels for a graphics key window;
                             // Proportional: percent
};

pair_record *pair_create(window_record *win, glui32 method, window_record *key, glui32 size);
// Frees the record; the children are the caller's.
void pair_destroy(window_record *win);
// Direction, division and the flags derived from them.
void pair_set_method(pair_record *pair, glui32 method);
void pair_rearrange(window_record *win, window_box box);
void pair_redraw(window_record *win);
