// Key maps, the command table and user bindings: how a key read by the
// event wait finds its handler.
#pragma once

#include <cstdint>

#include "glk/core/screen_driver.h"
#include "glk/windows/windows.h"

using key_handler = void (*)(window_record *win, int32_t argument);

// A handler and the argument it is called with; no handler = none found.
struct key_action {
    key_handler handler;
    int32_t argument;
};

constexpr library_key_code kAnyKey = -1;
constexpr int32_t kPassKey = -1;  // argument: the key itself as a Glk keycode

// What an editing or scrolling command does: the argument its handler gets,
// one numbering for the line editors, the history and the pager.
enum edit_action : int32_t {
    edit_cursor_left = 1,
    edit_cursor_right = 2,
    edit_earlier = 3,  // the previous history entry; one line up
    edit_later = 4,    // the next history entry; one line down
    edit_line_start = 5,
    edit_line_end = 6,
    edit_to_top = 7,
    edit_to_bottom = 8,
    edit_page_up = 9,
    edit_page_down = 10,
    edit_delete_backward = 11,
    edit_delete_forward = 12,
    edit_clear_line = 13,
    edit_kill_to_end = 14,
};

struct key_map_entry {
    library_key_code key;
    const char *command;
    key_handler handler;
    int32_t argument;
};

enum key_map_index : int32_t {
    key_map_global_index,
    key_map_grid_index,
    key_map_grid_char_index,
    key_map_grid_line_index,
    key_map_buffer_index,
    key_map_buffer_more_index,
    key_map_buffer_char_index,
    key_map_buffer_line_index,
    key_map_count,
};
// Each map ends with an entry of key 0.
extern const key_map_entry *const key_maps[key_map_count];

enum : int32_t {
    command_grid_line = 1,
    command_grid = 2,
    command_buffer_line = 4,
    command_buffer = 8,
    command_global = 16,
};

struct command_entry {
    const char *name;
    int32_t flags;
    key_handler buffer_handler;
    int32_t buffer_argument;
    key_handler grid_handler;
    int32_t grid_argument;
    key_handler global_handler;
    int32_t global_argument;
};
// Ends with an entry without a name.
extern const command_entry command_table[];

struct key_binding {
    library_key_code key;
    command_entry command;
};

extern int32_t reveal_codes_mode;

// The key's name for messages, in a buffer that the next call overwrites.
const char *key_name(library_key_code key);
// The key as a Glk keycode: characters as they are, special keys as
// keycode_*.
glui32 key_to_keycode(library_key_code key);

// The first entry of the map with this key (skipping entries of keys the
// running program cannot have), or none; `show` names it in reveal-codes
// mode.
const key_map_entry *key_map_find(const key_map_entry *map, library_key_code key, bool show);
// The map lookup of a line-input map: printable keys insert.
const key_map_entry *key_map_line_find(const key_map_entry *map, library_key_code key);
// The entry of that command name (exact bytes), or none.
const key_map_entry *key_map_find_name(const key_map_entry *map, const char *name, int32_t length);

key_action binding_find(window_record *win, library_key_code key);
int32_t binding_add(const char *command, library_key_code key);
int32_t binding_count();
// Binding `index` (0 = the first added), or none outside 0..count - 1.
const key_binding *binding_at(int32_t index);
// Drops every binding (the settings are read once; tests start afresh).
void bindings_clear();

key_action window_key_lookup(window_record *win, library_key_code key);
void key_dispatch(library_key_code key);

// Key commands.
void shell(window_record *win, int32_t argument);
void setup(window_record *win, int32_t argument);
void screencap(window_record *win, int32_t argument);
void reveal_codes(window_record *win, int32_t argument);
void exec_command(window_record *win, int32_t argument);
library_key_code prompt_keycode();
void textbuf_arbitrary_key(window_record *win, int32_t argument);
void textgrid_arbitrary_key(window_record *win, int32_t argument);
void char_arbitrary_key(window_record *win, int32_t argument);

// Text grid input (the grid's editor) and hyperlinks: handlers the maps and
// the command table name.
void textgrid_accept_key(window_record *win, int32_t key);
void textgrid_insert_key(window_record *win, int32_t key);
void textgrid_accept_line(window_record *win, int32_t argument);
void textgrid_move(window_record *win, int32_t code);
void textgrid_delete(window_record *win, int32_t code);
key_action link_chooser(window_record *win);
void get_link(window_record *win, int32_t argument);

// The setup screens, which sit above the window system, as the program
// installs them: the configuration menu that the setup key opens (without
// it the key only repaints the screen), and the file selector that the
// window services hand down to the line prompt (without it up-arrow
// cancels the prompt).
struct setup_screens {
    void (*config_menu)();
    file_selector file_select;
};
void windows_install_setup(const setup_screens *screens);
extern const setup_screens *installed_setup_screens;  // null for none
// The installed file selector, or 0 (cancelled) when there is none.
int32_t setup_file_select(const char *start_directory, char *name, size_t size,
                          const char *pattern, int32_t flags);
