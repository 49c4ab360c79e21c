// Key dispatch: the global map, the focus window, then the other windows in
// tree order; user bindings from the settings file.
#include <cstdio>
#include <string_view>
#include <vector>

#include "glk/core/message.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/kinds.h"

namespace {

// Bindings are kept in the order binding_add made them. binding_find takes the first whose key
// matches and that answers in the window.
std::vector<key_binding> sBindings;

key_action action_of(const key_map_entry *entry) {
    if (!entry) return key_action{nullptr, 0};
    return key_action{entry->handler, entry->argument};
}

// What one binding answers in this window, or none.
key_action binding_answer(const command_entry &c, const window_record *win) {
    // A global command answers everywhere, even with no window. Next, while a line request is
    // pending, comes the grid-line or buffer-line handler, then the plain grid or buffer handler.
    // A command flagged only command_buffer_line gives nothing in a buffer without a line request.
    bool grid = win && win->type == wintype_TextGrid;
    bool buffer = win && win->type == wintype_TextBuffer;
    if (c.flags & command_global) return key_action{c.global_handler, c.global_argument};
    if (win && win->line_request) {
        if (grid && (c.flags & command_grid_line)) return key_action{c.grid_handler, c.grid_argument};
        if (buffer && (c.flags & command_buffer_line))
            return key_action{c.buffer_handler, c.buffer_argument};
    }
    if (buffer && (c.flags & command_buffer)) return key_action{c.buffer_handler, c.buffer_argument};
    if (grid && (c.flags & command_grid)) return key_action{c.grid_handler, c.grid_argument};
    return key_action{nullptr, 0};
}

void call(key_action action, window_record *win, library_key_code key) {
    int32_t argument = action.argument;
    // kPassKey stands for the pressed key, handed on as its Glk keycode, so the left arrow reaches
    // the handler as keycode_Left.
    if (argument == kPassKey) argument = int32_t(key_to_keycode(key));
    action.handler(win, argument);
}

// The next window after `win` in tree order, the root after the last one.
window_record *walk_next(window_record *win) {
    window_record *next = window_next_in_tree(win);
    return next ? next : root_window;
}

void not_defined(library_key_code key) {
    char text[256];
    std::snprintf(text, sizeof text, "The key <%s> is not currently defined.", key_name(key));
    message_set(text);
}

// The window's own maps, as its kind names them.
key_action kind_lookup(const window_record *win, library_key_code key) {
    const window_kind &kind = *win->kind;
    // The search runs in this order: the own map by key; the paging map's first entry whenever the
    // window is paged; the line map for a line request; then the char map's first entry, which
    // answers any key.
    if (kind.own_map < 0) return key_action{nullptr, 0};
    if (const key_map_entry *e = key_map_find(key_maps[kind.own_map], key, kind.own_map_named))
        return action_of(e);
    if (kind.paging_map >= 0 && kind.paged(win)) return action_of(key_maps[kind.paging_map]);
    if (win->line_request && kind.line_map >= 0)
        return action_of(key_map_line_find(key_maps[kind.line_map], key));
    if (win->char_request && kind.char_map >= 0) return action_of(key_maps[kind.char_map]);
    return key_action{nullptr, 0};
}

}  // namespace

key_action binding_find(window_record *win, library_key_code key) {
    for (const key_binding &binding : sBindings) {
        if (binding.key != key) continue;
        key_action action = binding_answer(binding.command, win);
        if (!action.handler) continue;
        if (reveal_codes_mode) message_notice(binding.command.name);
        return action;
    }
    return key_action{nullptr, 0};
}

// The name must match a command_table entry exactly, and that entry is copied into the binding.
// The result is the new count, so it is 0 only for an unknown name. A repeated pair is added again
// but never answers, since the earlier identical one answers first.
int32_t binding_add(const char *command, library_key_code key) {
    for (const command_entry *c = command_table; c->name; c++) {
        if (std::string_view(c->name) != command) continue;
        sBindings.push_back(key_binding{key, *c});
        return int32_t(sBindings.size());
    }
    return 0;
}

int32_t binding_count() { return int32_t(sBindings.size()); }
const key_binding *binding_at(int32_t index) {
    // The pointer holds only until the next binding_add or bindings_clear, because the vector may
    // move or destroy its elements.
    if (index < 0 || size_t(index) >= sBindings.size()) return nullptr;
    return &sBindings[size_t(index)];
}
void bindings_clear() { sBindings.clear(); }

key_action window_key_lookup(window_record *win, library_key_code key) {
    key_action action = binding_find(win, key);
    if (action.handler) return action;
    // For a window with a link request, the chooser key opens the link chooser right here,
    // prompting until a link is picked or the choice is cancelled.
    if (win->link_request && key == library_key_link_chooser) return link_chooser(win);
    return kind_lookup(win, key);
}

void key_dispatch(library_key_code key) {
    // The global map comes before any binding or window, and its handlers get a null window.
    if (const key_map_entry *e = key_map_find(key_maps[key_map_global_index], key, true)) {
        call(action_of(e), nullptr, key);
        return;
    }
    window_record *focus = focus_window;
    if (focus) {
        key_action action = window_key_lookup(focus, key);
        if (action.handler) {
            call(action, focus, key);
            return;
        }
    }
    if (root_window) {
        // Every window is visited at most once, even if the focus window
        // were not in the tree.
        int32_t budget = 0;
        // The budget is the number of windows in window_list, so the walk below visits each window
        // at most that many times in total.
        for (const window_record *w = window_list; w; w = w->next) budget++;
        // Without a focus window, the walk starts at the root and ends at the end of the tree.
        // With one, it wraps past the last window and stops on reaching the focus again. The
        // window that answers becomes the focus.
        window_record *win = focus ? walk_next(focus) : root_window;
        while (win && win != focus && budget-- > 0) {
            if (win->type != wintype_Pair) {
                key_action action = window_key_lookup(win, key);
                if (action.handler) {
                    focus_window = win;
                    call(action, win, key);
                    return;
                }
            }
            win = focus ? walk_next(win) : window_next_in_tree(win);
        }
    }
    // A key that nothing answered shows its name on the message line.
    not_defined(key);
}
