// The eight default key maps, the command table, key names and the
// conversion of keys to Glk keycodes.
#include "glk/windows/keymaps.h"

#include <cstdio>
#include <cstring>

#include "glk/core/chars.h"
#include "glk/core/message.h"
#include "glk/windows/editor.h"

int32_t reveal_codes_mode = 0;

namespace {

const key_map_entry kGlobal[] = {
    {331, "toggle_overwrite", toggle_overwrite, 0},
    {18, "reveal_codes", reveal_codes, 0},
    {26, "shell", shell, 0},
    {9, "change_focus", change_focus, 0},
    {12, "refresh", refresh, 0},
    {295, "setup", setup, 0},
    {301, "setup", setup, 0},
    {296, "screencap", screencap, 0},
    {302, "screencap", screencap, 0},
    {0, nullptr, nullptr, 0},
};

const key_map_entry kGrid[] = {
    {297, "exec_command", exec_command, 0},
    {303, "exec_command", exec_command, 0},
    {0, nullptr, nullptr, 0},
};

const key_map_entry kGridChar[] = {
    {kAnyKey, "accept_key", textgrid_accept_key, kPassKey},
    {0, nullptr, nullptr, 0},
};

const key_map_entry kGridLine[] = {
    {kAnyKey, "insert_key", textgrid_insert_key, kPassKey},
    {15, "arbitrary_key", textgrid_arbitrary_key, 0},
    {10, "accept_line", textgrid_accept_line, 0},
    {13, "accept_line", textgrid_accept_line, 0},
    {2, "move_left", textgrid_move, 1},
    {260, "move_left", textgrid_move, 1},
    {6, "move_right", textgrid_move, 2},
    {261, "move_right", textgrid_move, 2},
    {1, "begin_line", textgrid_move, 5},
    {262, "begin_line", textgrid_move, 5},
    {5, "end_line", textgrid_move, 6},
    {358, "end_line", textgrid_move, 6},
    {8, "delete_backward", textgrid_delete, 11},
    {4, "delete_forward", textgrid_delete, 12},
    {330, "delete_forward", textgrid_delete, 12},
    {127, "delete_forward", textgrid_delete, 12},
    {21, "undo_input", textgrid_delete, 13},
    {11, "kill_line", textgrid_delete, 14},
    {0, nullptr, nullptr, 0},
};

const key_map_entry kBuffer[] = {
    {297, "exec_command", exec_command, 0},
    {447, "scroll_to_top", textbuf_scroll, 7},
    {448, "scroll_to_bottom", textbuf_scroll, 8},
    {480, "scroll_up", textbuf_scroll, 3},
    {481, "scroll_down", textbuf_scroll, 4},
    {25, "page_up", textbuf_scroll, 9},
    {339, "page_up", textbuf_scroll, 9},
    {22, "page_down", textbuf_scroll, 10},
    {338, "page_down", textbuf_scroll, 10},
    {0, nullptr, nullptr, 0},
};

const key_map_entry kBufferMore[] = {
    {kAnyKey, "more", textbuf_scroll, 10},
    {0, nullptr, nullptr, 0},
};

const key_map_entry kBufferChar[] = {
    {kAnyKey, "accept", textbuf_accept_key, kPassKey},
    {15, "arbitrary_key", char_arbitrary_key, 0},
    {0, nullptr, nullptr, 0},
};

const key_map_entry kBufferLine[] = {
    {kAnyKey, "insert_key", textbuf_insert_key, kPassKey},
    {15, "arbitrary_key", textbuf_arbitrary_key, 0},
    {10, "accept_line", textbuf_accept_line, 0},
    {13, "accept_line", textbuf_accept_line, 0},
    {260, "move_left", textbuf_move, 1},
    {2, "move_left", textbuf_move, 1},
    {261, "move_right", textbuf_move, 2},
    {6, "move_right", textbuf_move, 2},
    {262, "begin_line", textbuf_move, 5},
    {1, "begin_line", textbuf_move, 5},
    {358, "end_line", textbuf_move, 6},
    {5, "end_line", textbuf_move, 6},
    {8, "delete_backward", textbuf_delete, 11},
    {330, "delete_forward", textbuf_delete, 12},
    {127, "delete_forward", textbuf_delete, 12},
    {4, "delete_forward", textbuf_delete, 12},
    {21, "undo_input", textbuf_delete, 13},
    {11, "kill_line", textbuf_delete, 14},
    {259, "history_prev", textbuf_history, 3},
    {16, "history_prev", textbuf_history, 3},
    {258, "history_next", textbuf_history, 4},
    {14, "history_next", textbuf_history, 4},
    {289, "set_macro_1", set_macro, 0},
    {290, "set_macro_2", set_macro, 1},
    {291, "set_macro_3", set_macro, 2},
    {292, "set_macro_4", set_macro, 3},
    {269, "macro_1", insert_macro, 0},
    {270, "macro_2", insert_macro, 1},
    {271, "macro_3", insert_macro, 2},
    {272, "macro_4", insert_macro, 3},
    {479, "buffer_extract", buffer_extract, 0},
    {24, "buffer_extract", buffer_extract, 0},
    {467, "buffer_wipe", buffer_save_wipe, 1},
    {23, "buffer_wipe", buffer_save_wipe, 1},
    {477, "buffer_save", buffer_save_wipe, 0},
    {19, "buffer_save", buffer_save_wipe, 0},
    {17, "set_mark", set_mark, 0},
    {0, nullptr, nullptr, 0},
};

// Alt+F1 to Alt+F3 reach the maps only in the text-mode program.
bool key_exists(library_key_code key) {
    return display_kind() == 0 || key < library_key_alt_f1 || key > library_key_alt_f3;
}

void show_name(const key_map_entry *entry) {
    if (reveal_codes_mode) message_notice(entry->command);
}

}  // namespace

const key_map_entry *const key_maps[key_map_count] = {
    kGlobal, kGrid, kGridChar, kGridLine, kBuffer, kBufferMore, kBufferChar, kBufferLine,
};

#define BUFFER_ONLY(name, flags, handler, argument) \
    {name, flags, handler, argument, nullptr, 0, nullptr, 0}
#define GLOBAL(name, handler) {name, command_global, nullptr, 0, nullptr, 0, handler, 0}
#define BOTH(name, flags, buffer, grid, argument) \
    {name, flags, buffer, argument, grid, argument, nullptr, 0}

const command_entry command_table[] = {
    GLOBAL("toggle_overwrite", toggle_overwrite),
    GLOBAL("reveal_codes", reveal_codes),
    GLOBAL("shell", shell),
    GLOBAL("change_focus", change_focus),
    GLOBAL("refresh", refresh),
    GLOBAL("setup", setup),
    GLOBAL("exec_command", exec_command),
    BOTH("accept_key", 10, textbuf_accept_key, textgrid_accept_key, kPassKey),
    BOTH("insert_key", 5, textbuf_insert_key, textgrid_insert_key, kPassKey),
    BOTH("arbitrary_key", 5, textbuf_arbitrary_key, textgrid_arbitrary_key, 0),
    BOTH("accept_line", 5, textbuf_accept_line, textgrid_accept_line, 0),
    BOTH("move_left", 5, textbuf_move, textgrid_move, 1),
    BOTH("move_right", 5, textbuf_move, textgrid_move, 2),
    BOTH("begin_line", 5, textbuf_move, textgrid_move, 5),
    BOTH("end_line", 5, textbuf_move, textgrid_move, 6),
    BOTH("delete_backward", 5, textbuf_delete, textgrid_delete, 11),
    BOTH("delete_forward", 5, textbuf_delete, textgrid_delete, 12),
    BOTH("undo_line", 5, textbuf_delete, textgrid_delete, 13),
    BOTH("kill_line", 5, textbuf_delete, textgrid_delete, 14),
    BUFFER_ONLY("scroll_to_top", 12, textbuf_scroll, 7),
    BUFFER_ONLY("scroll_to_bottom", 12, textbuf_scroll, 8),
    BUFFER_ONLY("scroll_up", 4, textbuf_scroll, 3),
    BUFFER_ONLY("scroll_down", 4, textbuf_scroll, 4),
    BUFFER_ONLY("page_up", 4, textbuf_scroll, 9),
    BUFFER_ONLY("page_down", 4, textbuf_scroll, 10),
    BUFFER_ONLY("history_prev", 4, textbuf_history, 3),
    BUFFER_ONLY("history_next", 4, textbuf_history, 4),
    BUFFER_ONLY("set_macro_1", 4, set_macro, 0),
    BUFFER_ONLY("set_macro_2", 4, set_macro, 1),
    BUFFER_ONLY("set_macro_3", 4, set_macro, 2),
    BUFFER_ONLY("set_macro_4", 4, set_macro, 3),
    BUFFER_ONLY("macro_1", 4, insert_macro, 0),
    BUFFER_ONLY("macro_2", 4, insert_macro, 1),
    BUFFER_ONLY("macro_3", 4, insert_macro, 2),
    BUFFER_ONLY("macro_4", 4, insert_macro, 3),
    BUFFER_ONLY("buffer_extract", 4, buffer_extract, 0),
    BUFFER_ONLY("buffer_wipe", 4, buffer_save_wipe, 1),
    BUFFER_ONLY("buffer_save", 4, buffer_save_wipe, 0),
    BUFFER_ONLY("set_mark", 4, set_mark, 0),
    GLOBAL("get_link", get_link),
    {nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0},
};

const key_map_entry *key_map_find(const key_map_entry *map, library_key_code key, bool show) {
    for (const key_map_entry *entry = map; entry->key != 0; entry++) {
        if (entry->key != key || !key_exists(key)) continue;
        if (show) show_name(entry);
        return entry;
    }
    return nullptr;
}

const key_map_entry *key_map_line_find(const key_map_entry *map, library_key_code key) {
    if (key >= 32 && key <= 255 && key != 127) return map;
    return key_map_find(map + 1, key, true);
}

const key_map_entry *key_map_find_name(const key_map_entry *map, const char *name, int32_t length) {
    for (const key_map_entry *entry = map; entry->key != 0; entry++)
        if (std::strlen(entry->command) == size_t(length) &&
            std::memcmp(entry->command, name, size_t(length)) == 0)
            return entry;
    return nullptr;
}

const char *key_name(library_key_code key) {
    static char name[32];
    const char *fixed = nullptr;
    switch (key) {
    case 8: fixed = "backspace"; break;
    case 9: fixed = "tab"; break;
    case 10: fixed = "enter"; break;
    case 27: fixed = "escape"; break;
    case 127: fixed = "delete"; break;
    case 258: fixed = "down-arrow"; break;
    case 259: fixed = "up-arrow"; break;
    case 260: fixed = "left-arrow"; break;
    case 261: fixed = "right-arrow"; break;
    case 262: fixed = "home"; break;
    case 330: fixed = "delete-char"; break;
    case 331: fixed = "insert-char"; break;
    case 338: fixed = "page-down"; break;
    case 339: fixed = "page-up"; break;
    case 358: fixed = "end"; break;
    default: break;
    }
    if (fixed) std::snprintf(name, sizeof name, "%s", fixed);
    else if (key >= 32 && key <= 255)
        std::snprintf(name, sizeof name, "%s", char_display_form(uint8_t(key)));
    else if (key >= 0 && key < 32) std::snprintf(name, sizeof name, "ctrl-%c", char(key + 64));
    else std::snprintf(name, sizeof name, "unknown key (%d)", int(key));
    return name;
}

glui32 key_to_keycode(library_key_code key) {
    switch (key) {
    case 8:
    case 127:
    case 330: return keycode_Delete;
    case 9: return keycode_Tab;
    case 10:
    case 13: return keycode_Return;
    case 27: return keycode_Escape;
    case 258: return keycode_Down;
    case 259: return keycode_Up;
    case 260: return keycode_Left;
    case 261: return keycode_Right;
    case 262: return keycode_Home;
    case 338: return keycode_PageDown;
    case 339: return keycode_PageUp;
    case 358: return keycode_End;
    default: break;
    }
    if (key >= 0 && key <= 255) return glui32(key);
    return keycode_Unknown;
}
