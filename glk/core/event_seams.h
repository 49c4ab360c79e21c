// Services of the window system, the key maps, the file selector and the
// configuration menu that the event wait, the message line, the prompts and
// the settings reader call.  Each program links the real ones; tests link
// fakes.  The window system's header replaces the first group once it
// exists.
#pragma once

#include <cstdint>

#include "glk/core/glk.h"
#include "glk/core/screen_driver.h"

// Window system: the rectangle of cells the window tree covers (right and
// bottom exclusive); the message line is the row at its bottom.
struct window_box {
    int32_t left, top, right, bottom;
};
extern window_box content_box;

int32_t windows_want_mouse();
void windows_update();
void buffers_page(int32_t show_all);
void buffers_trim();
void focus_input_window();
void refresh();
void cursor_to_focus();
int32_t mouse_hit_test();

// Key maps: one key read by the event wait.
void key_dispatch(library_key_code key);

// Key bindings read from the settings file: the new number of bindings, or
// 0 when no command has that name.
int32_t binding_add(const char *command, library_key_code key);

// The full-screen file selector.  `name` holds the typed name as a C string
// on entry and the chosen path on 1; it is file_select_name_size bytes long.
constexpr int32_t file_select_name_size = 4097;
int32_t file_select(const char *start_directory, char *name, const char *pattern, int32_t flags);
