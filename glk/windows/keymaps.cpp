// The eight default key maps, the command table, key names and the
// conversion of keys to Glk keycodes.
#include "glk/windows/keymaps.h"

#include <cstdio>
#include <cstring>

#include "glk/core/chars.h"
#include "glk/core/message.h"
#include "glk/windows/editor.h"

// Nonzero while reveal codes is on; then each map lookup that shows names, and each binding found,
// puts the command's name in a notice.
int32_t reveal_codes_mode = 0;

namespace {

// Every key command once: its name and its handler in each kind of window
// (and its flags, saying which a binding reaches).  The key maps below name
// them; command_table lists those that BINDKEY and "Execute Command: "
// reach.
constexpr command_entry global_command(const char *name, key_handler handler) {
    // A global command has only its global handler, argument 0 and the command_global flag, so
    // binding_answer returns it in any window or with none.
    return {name, command_global, nullptr, 0, nullptr, 0, handler, 0};
}
constexpr command_entry buffer_command(const char *name, int32_t flags, key_handler handler,
                                       int32_t argument) {
    // Only the buffer handler is set, so in_grid finds no handler for such a command.
    return {name, flags, handler, argument, nullptr, 0, nullptr, 0};
}
constexpr command_entry window_command(const char *name, int32_t flags, key_handler buffer,
                                       key_handler grid, int32_t argument) {
    // Both kinds of window share one argument; for example, move_left passes edit_cursor_left in
    // grids and buffers alike.
    return {name, flags, buffer, argument, grid, argument, nullptr, 0};
}

// With in_lines, a binding answers only while a line request is pending. With in_windows it
// answers in any grid or buffer, and with in_buffers in a buffer with or without a line request.
constexpr int32_t in_lines = command_grid_line | command_buffer_line;
constexpr int32_t in_windows = command_grid | command_buffer;
constexpr int32_t in_buffers = command_buffer | command_buffer_line;

constexpr command_entry cmd_toggle_overwrite = global_command("toggle_overwrite", toggle_overwrite);
constexpr command_entry cmd_reveal_codes = global_command("reveal_codes", reveal_codes);
constexpr command_entry cmd_shell = global_command("shell", shell);
constexpr command_entry cmd_change_focus = global_command("change_focus", change_focus);
constexpr command_entry cmd_refresh = global_command("refresh", refresh);
constexpr command_entry cmd_setup = global_command("setup", setup);
constexpr command_entry cmd_screencap = global_command("screencap", screencap);
constexpr command_entry cmd_exec_command = global_command("exec_command", exec_command);
constexpr command_entry cmd_get_link = global_command("get_link", get_link);
// The handler gets the pressed key's keycode rather than a fixed argument.
constexpr command_entry cmd_accept_key =
    window_command("accept_key", in_windows, textbuf_accept_key, textgrid_accept_key, kPassKey);
constexpr command_entry cmd_insert_key =
    window_command("insert_key", in_lines, textbuf_insert_key, textgrid_insert_key, kPassKey);
// The argument is 0 because the key comes from the Keycode prompt, not from the press.
constexpr command_entry cmd_arbitrary_key =
    window_command("arbitrary_key", in_lines, textbuf_arbitrary_key, textgrid_arbitrary_key, 0);
constexpr command_entry cmd_accept_line =
    window_command("accept_line", in_lines, textbuf_accept_line, textgrid_accept_line, 0);
constexpr command_entry cmd_move_left =
    window_command("move_left", in_lines, textbuf_move, textgrid_move, edit_cursor_left);
constexpr command_entry cmd_move_right =
    window_command("move_right", in_lines, textbuf_move, textgrid_move, edit_cursor_right);
constexpr command_entry cmd_begin_line =
    window_command("begin_line", in_lines, textbuf_move, textgrid_move, edit_line_start);
constexpr command_entry cmd_end_line =
    window_command("end_line", in_lines, textbuf_move, textgrid_move, edit_line_end);
constexpr command_entry cmd_delete_backward = window_command(
    "delete_backward", in_lines, textbuf_delete, textgrid_delete, edit_delete_backward);
constexpr command_entry cmd_delete_forward = window_command(
    "delete_forward", in_lines, textbuf_delete, textgrid_delete, edit_delete_forward);
constexpr command_entry cmd_undo_line =
    window_command("undo_line", in_lines, textbuf_delete, textgrid_delete, edit_clear_line);
constexpr command_entry cmd_kill_line =
    window_command("kill_line", in_lines, textbuf_delete, textgrid_delete, edit_kill_to_end);
constexpr command_entry cmd_scroll_to_top =
    buffer_command("scroll_to_top", in_buffers, textbuf_scroll, edit_to_top);
constexpr command_entry cmd_scroll_to_bottom =
    buffer_command("scroll_to_bottom", in_buffers, textbuf_scroll, edit_to_bottom);
// scroll_up through page_down answer a binding only during a line request, while scroll_to_top and
// scroll_to_bottom answer in any buffer.
constexpr command_entry cmd_scroll_up =
    buffer_command("scroll_up", command_buffer_line, textbuf_scroll, edit_earlier);
constexpr command_entry cmd_scroll_down =
    buffer_command("scroll_down", command_buffer_line, textbuf_scroll, edit_later);
constexpr command_entry cmd_page_up =
    buffer_command("page_up", command_buffer_line, textbuf_scroll, edit_page_up);
constexpr command_entry cmd_page_down =
    buffer_command("page_down", command_buffer_line, textbuf_scroll, edit_page_down);
constexpr command_entry cmd_history_prev =
    buffer_command("history_prev", command_buffer_line, textbuf_history, edit_earlier);
constexpr command_entry cmd_history_next =
    buffer_command("history_next", command_buffer_line, textbuf_history, edit_later);
// The argument is the slot index 0 to 3, while the names count from 1; macro_N below inserts slot
// N-1 in the same way.
constexpr command_entry cmd_set_macro[kMacroCount] = {
    buffer_command("set_macro_1", command_buffer_line, set_macro, 0),
    buffer_command("set_macro_2", command_buffer_line, set_macro, 1),
    buffer_command("set_macro_3", command_buffer_line, set_macro, 2),
    buffer_command("set_macro_4", command_buffer_line, set_macro, 3),
};
constexpr command_entry cmd_macro[kMacroCount] = {
    buffer_command("macro_1", command_buffer_line, insert_macro, 0),
    buffer_command("macro_2", command_buffer_line, insert_macro, 1),
    buffer_command("macro_3", command_buffer_line, insert_macro, 2),
    buffer_command("macro_4", command_buffer_line, insert_macro, 3),
};
constexpr command_entry cmd_buffer_extract =
    buffer_command("buffer_extract", command_buffer_line, buffer_extract, 0);
// The argument is buffer_save_wipe's wipe flag: 1 for buffer_wipe and 0 for buffer_save.
constexpr command_entry cmd_buffer_wipe =
    buffer_command("buffer_wipe", command_buffer_line, buffer_save_wipe, 1);
constexpr command_entry cmd_buffer_save =
    buffer_command("buffer_save", command_buffer_line, buffer_save_wipe, 0);
constexpr command_entry cmd_set_mark = buffer_command("set_mark", command_buffer_line, set_mark, 0);

// Names the maps give some of these where they are not bound by name.
constexpr command_entry cmd_undo_input =
    window_command("undo_input", in_lines, textbuf_delete, textgrid_delete, edit_clear_line);
// With flags 0, binding_answer never returns these, so they are reached only through the maps.
// accept passes the key's keycode, and more pages down. The second arbitrary_key shares that name
// and reads a keycode for a char request. undo_input is undo_line's handler and argument under the
// name the line maps give.
constexpr command_entry cmd_accept = buffer_command("accept", 0, textbuf_accept_key, kPassKey);
constexpr command_entry cmd_more = buffer_command("more", 0, textbuf_scroll, edit_page_down);
constexpr command_entry cmd_char_arbitrary_key =
    buffer_command("arbitrary_key", 0, char_arbitrary_key, 0);

// A map entry: the key, and the command's handler for the map's kind of
// window (a global command wherever it is).
constexpr key_map_entry in_buffer(library_key_code key, const command_entry &command) {
    // A command without a buffer handler falls back to its global one, so global commands can fill
    // any map; cmd_setup in kGlobal thus gets setup with argument 0.
    return command.buffer_handler
               ? key_map_entry{key, command.name, command.buffer_handler, command.buffer_argument}
               : key_map_entry{key, command.name, command.global_handler, command.global_argument};
}
constexpr key_map_entry in_grid(library_key_code key, const command_entry &command) {
    return command.grid_handler
               ? key_map_entry{key, command.name, command.grid_handler, command.grid_argument}
               : key_map_entry{key, command.name, command.global_handler, command.global_argument};
}
// Key 0 ends every scan of a map, so no entry can use key 0.
constexpr key_map_entry kEndOfMap = {0, nullptr, nullptr, 0};

constexpr library_key_code ctrl(char letter) { return library_key_ctrl(letter); }
constexpr library_key_code function_key(int32_t n) { return library_key_function(n); }
constexpr library_key_code ctrl_function_key(int32_t n) { return library_key_ctrl_function(n); }

// setup and screencap each have two keys, a ctrl-function key and an Alt one; key_exists drops the
// Alt one whenever display_kind() is not 0.
const key_map_entry kGlobal[] = {
    in_buffer(library_key_insert, cmd_toggle_overwrite),
    in_buffer(ctrl('R'), cmd_reveal_codes),
    in_buffer(ctrl('Z'), cmd_shell),
    in_buffer(library_key_tab, cmd_change_focus),
    in_buffer(ctrl('L'), cmd_refresh),
    in_buffer(ctrl_function_key(7), cmd_setup),
    in_buffer(library_key_alt_f1, cmd_setup),
    in_buffer(ctrl_function_key(8), cmd_screencap),
    in_buffer(library_key_alt_f2, cmd_screencap),
    kEndOfMap,
};

// Text grids get only exec_command here; unlike kBuffer there are no scrolling commands.
const key_map_entry kGrid[] = {
    in_grid(ctrl_function_key(9), cmd_exec_command),
    in_grid(library_key_alt_f3, cmd_exec_command),
    kEndOfMap,
};

// A single kAnyKey entry: as a char map it answers with its first entry whatever the key, so every
// key is accepted.
const key_map_entry kGridChar[] = {
    in_grid(kAnyKey, cmd_accept_key),
    kEndOfMap,
};

// key_map_line_find returns the first entry for bytes 32 to 255 other than 127 and searches the
// rest of the map otherwise, so the insert entry must stay first. Thus 'a' inserts, ctrl-B moves
// left, and an unlisted control key finds nothing.
const key_map_entry kGridLine[] = {
    in_grid(kAnyKey, cmd_insert_key),
    in_grid(ctrl('O'), cmd_arbitrary_key),
    in_grid(library_key_linefeed, cmd_accept_line),
    in_grid(library_key_return, cmd_accept_line),
    in_grid(ctrl('B'), cmd_move_left),
    in_grid(library_key_left, cmd_move_left),
    in_grid(ctrl('F'), cmd_move_right),
    in_grid(library_key_right, cmd_move_right),
    in_grid(ctrl('A'), cmd_begin_line),
    in_grid(library_key_home, cmd_begin_line),
    in_grid(ctrl('E'), cmd_end_line),
    in_grid(library_key_end, cmd_end_line),
    in_grid(library_key_backspace, cmd_delete_backward),
    in_grid(ctrl('D'), cmd_delete_forward),
    in_grid(library_key_delete, cmd_delete_forward),
    in_grid(library_key_rubout, cmd_delete_forward),
    in_grid(ctrl('U'), cmd_undo_input),
    in_grid(ctrl('K'), cmd_kill_line),
    kEndOfMap,
};

// As an own map, this is searched by key before any line-map lookup, so page-up scrolls even while
// a line is being typed.
const key_map_entry kBuffer[] = {
    in_buffer(ctrl_function_key(9), cmd_exec_command),
    in_buffer(library_key_ctrl_home, cmd_scroll_to_top),
    in_buffer(library_key_ctrl_end, cmd_scroll_to_bottom),
    in_buffer(library_key_ctrl_up, cmd_scroll_up),
    in_buffer(library_key_ctrl_down, cmd_scroll_down),
    in_buffer(ctrl('Y'), cmd_page_up),
    in_buffer(library_key_page_up, cmd_page_up),
    in_buffer(ctrl('V'), cmd_page_down),
    in_buffer(library_key_page_down, cmd_page_down),
    kEndOfMap,
};

// Every key pages down, because the paging map is taken by its first entry alone.
const key_map_entry kBufferMore[] = {
    in_buffer(kAnyKey, cmd_more),
    kEndOfMap,
};

// As a char map, only the first entry answers keys; the ctrl-O entry is found by its name through
// Execute Command.
const key_map_entry kBufferChar[] = {
    in_buffer(kAnyKey, cmd_accept),
    in_buffer(ctrl('O'), cmd_char_arbitrary_key),
    kEndOfMap,
};

// The same first-entry rule as kGridLine applies. ctrl-F1 to ctrl-F4 record macros 1 to 4, and F5
// to F8 insert them; each arrow key and its ctrl letter run the same command.
const key_map_entry kBufferLine[] = {
    in_buffer(kAnyKey, cmd_insert_key),
    in_buffer(ctrl('O'), cmd_arbitrary_key),
    in_buffer(library_key_linefeed, cmd_accept_line),
    in_buffer(library_key_return, cmd_accept_line),
    in_buffer(library_key_left, cmd_move_left),
    in_buffer(ctrl('B'), cmd_move_left),
    in_buffer(library_key_right, cmd_move_right),
    in_buffer(ctrl('F'), cmd_move_right),
    in_buffer(library_key_home, cmd_begin_line),
    in_buffer(ctrl('A'), cmd_begin_line),
    in_buffer(library_key_end, cmd_end_line),
    in_buffer(ctrl('E'), cmd_end_line),
    in_buffer(library_key_backspace, cmd_delete_backward),
    in_buffer(library_key_delete, cmd_delete_forward),
    in_buffer(library_key_rubout, cmd_delete_forward),
    in_buffer(ctrl('D'), cmd_delete_forward),
    in_buffer(ctrl('U'), cmd_undo_input),
    in_buffer(ctrl('K'), cmd_kill_line),
    in_buffer(library_key_up, cmd_history_prev),
    in_buffer(ctrl('P'), cmd_history_prev),
    in_buffer(library_key_down, cmd_history_next),
    in_buffer(ctrl('N'), cmd_history_next),
    in_buffer(ctrl_function_key(1), cmd_set_macro[0]),
    in_buffer(ctrl_function_key(2), cmd_set_macro[1]),
    in_buffer(ctrl_function_key(3), cmd_set_macro[2]),
    in_buffer(ctrl_function_key(4), cmd_set_macro[3]),
    in_buffer(function_key(5), cmd_macro[0]),
    in_buffer(function_key(6), cmd_macro[1]),
    in_buffer(function_key(7), cmd_macro[2]),
    in_buffer(function_key(8), cmd_macro[3]),
    in_buffer(library_key_alt_insert, cmd_buffer_extract),
    in_buffer(ctrl('X'), cmd_buffer_extract),
    in_buffer(library_key_ctrl_delete, cmd_buffer_wipe),
    in_buffer(ctrl('W'), cmd_buffer_wipe),
    in_buffer(library_key_ctrl_insert, cmd_buffer_save),
    in_buffer(ctrl('S'), cmd_buffer_save),
    in_buffer(ctrl('Q'), cmd_set_mark),
    kEndOfMap,
};

// Alt+F1 to Alt+F3 reach the maps only in the text-mode program.
bool key_exists(library_key_code key) {
    // Every key outside Alt+F1 to Alt+F3 exists on any display.
    return display_kind() == 0 || key < library_key_alt_f1 || key > library_key_alt_f3;
}

void show_name(const key_map_entry *entry) {
    if (reveal_codes_mode) message_notice(entry->command);
}

}  // namespace

// This order fixes the indices that key_map_global_index and the kinds' own, paging, line and char
// map fields refer to.
const key_map_entry *const key_maps[key_map_count] = {
    kGlobal, kGrid, kGridChar, kGridLine, kBuffer, kBufferMore, kBufferChar, kBufferLine,
};

// binding_add scans up to the entry with a null name. screencap, undo_input, accept and more are
// not listed, so BINDKEY cannot name them.
const command_entry command_table[] = {
    cmd_toggle_overwrite, cmd_reveal_codes, cmd_shell, cmd_change_focus, cmd_refresh,
    cmd_setup, cmd_exec_command, cmd_accept_key, cmd_insert_key, cmd_arbitrary_key,
    cmd_accept_line, cmd_move_left, cmd_move_right, cmd_begin_line, cmd_end_line,
    cmd_delete_backward, cmd_delete_forward, cmd_undo_line, cmd_kill_line, cmd_scroll_to_top,
    cmd_scroll_to_bottom, cmd_scroll_up, cmd_scroll_down, cmd_page_up, cmd_page_down,
    cmd_history_prev, cmd_history_next, cmd_set_macro[0], cmd_set_macro[1], cmd_set_macro[2],
    cmd_set_macro[3], cmd_macro[0], cmd_macro[1], cmd_macro[2], cmd_macro[3],
    cmd_buffer_extract, cmd_buffer_wipe, cmd_buffer_save, cmd_set_mark, cmd_get_link,
    command_entry{nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0},
};

const key_map_entry *key_map_find(const key_map_entry *map, library_key_code key, bool show) {
    // The first matching entry wins, so a second entry for the same key is never reached. A
    // kAnyKey entry matches only a key equal to kAnyKey; any-key maps are taken by their first
    // entry elsewhere.
    for (const key_map_entry *entry = map; entry->key != 0; entry++) {
        if (entry->key != key || !key_exists(key)) continue;
        if (show) show_name(entry);
        return entry;
    }
    return nullptr;
}

const key_map_entry *key_map_line_find(const key_map_entry *map, library_key_code key) {
    // For example, 'a' (97) returns the map itself, so its first entry answers; 127 and control
    // keys skip that entry and are looked up by key.
    if (key >= 32 && key <= 255 && key != 127) return map;
    return key_map_find(map + 1, key, true);
}

const key_map_entry *key_map_find_name(const key_map_entry *map, const char *name, int32_t length) {
    // The name is compared by length and bytes, so it needs no NUL; case counts and a prefix never
    // matches. For example, "refresh" with length 7 matches, but "ref" with length 3 does not.
    for (const key_map_entry *entry = map; entry->key != 0; entry++)
        if (std::strlen(entry->command) == size_t(length) &&
            std::memcmp(entry->command, name, size_t(length)) == 0)
            return entry;
    return nullptr;
}

const char *key_name(library_key_code key) {
    // One static buffer serves every call, so each result holds only until the next call; snprintf
    // truncates names to 31 characters.
    static char name[32];
    const char *fixed = nullptr;
    switch (key) {
    case library_key_backspace: fixed = "backspace"; break;
    case library_key_tab: fixed = "tab"; break;
    case library_key_linefeed: fixed = "enter"; break;
    case library_key_escape: fixed = "escape"; break;
    case library_key_rubout: fixed = "delete"; break;
    case library_key_down: fixed = "down-arrow"; break;
    case library_key_up: fixed = "up-arrow"; break;
    case library_key_left: fixed = "left-arrow"; break;
    case library_key_right: fixed = "right-arrow"; break;
    case library_key_home: fixed = "home"; break;
    case library_key_delete: fixed = "delete-char"; break;
    case library_key_insert: fixed = "insert-char"; break;
    case library_key_page_down: fixed = "page-down"; break;
    case library_key_page_up: fixed = "page-up"; break;
    case library_key_end: fixed = "end"; break;
    default: break;
    }
    // Named keys come first, then bytes 32 to 255 by their display form. Control codes follow as
    // "ctrl-" plus the character 64 above, so 1 reads "ctrl-A". Any other key shows its number.
    if (fixed) std::snprintf(name, sizeof name, "%s", fixed);
    else if (key >= 32 && key <= 255)
        std::snprintf(name, sizeof name, "%s", char_display_form(uint8_t(key)));
    else if (key >= 0 && key < 32) std::snprintf(name, sizeof name, "ctrl-%c", char(key + 64));
    else std::snprintf(name, sizeof name, "unknown key (%d)", int(key));
    return name;
}

glui32 key_to_keycode(library_key_code key) {
    // Named keys are converted before the range test, so backspace, rubout and delete all give
    // keycode_Delete, and linefeed and return both give keycode_Return.
    switch (key) {
    case library_key_backspace:
    case library_key_rubout:
    case library_key_delete: return keycode_Delete;
    case library_key_tab: return keycode_Tab;
    case library_key_linefeed:
    case library_key_return: return keycode_Return;
    case library_key_escape: return keycode_Escape;
    case library_key_down: return keycode_Down;
    case library_key_up: return keycode_Up;
    case library_key_left: return keycode_Left;
    case library_key_right: return keycode_Right;
    case library_key_home: return keycode_Home;
    case library_key_page_down: return keycode_PageDown;
    case library_key_page_up: return keycode_PageUp;
    case library_key_end: return keycode_End;
    default: break;
    }
    // Other keys from 0 to 255 pass through as themselves; everything else is keycode_Unknown.
    if (key >= 0 && key <= 255) return glui32(key);
    return keycode_Unknown;
}
