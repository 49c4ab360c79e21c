// The screen driver: every drawing, key and mouse operation the library
// uses.  Each program installs exactly one implementation (the curses driver
// or the graphics driver); tests install a fake.
//
// The library thinks in character cells (row and column from 0 at the top
// left), draws with text_attribute words and reads keys as library_key_code
// numbers, whichever driver is linked.
#pragma once

#include <cstdint>

#include "glk/core/attributes.h"

// Keys inside the library.  1-255 are characters; the rest follow the curses
// numbering.  0 is a key outside this vocabulary, which callers ignore.
typedef int32_t library_key_code;

enum : library_key_code {
    library_key_none = 0,
    library_key_backspace = 8,
    library_key_tab = 9,
    library_key_linefeed = 10,
    library_key_return = 13,
    library_key_escape = 27,
    library_key_rubout = 127,
    library_key_down = 258,
    library_key_up = 259,
    library_key_left = 260,
    library_key_right = 261,
    library_key_home = 262,
    library_key_function_0 = 264,  // function key n is library_key_function_0 + n
    library_key_delete = 330,
    library_key_insert = 331,
    library_key_page_down = 338,
    library_key_page_up = 339,
    library_key_end = 358,
    library_key_alt_f1 = 301,
    library_key_alt_f2 = 302,
    library_key_alt_f3 = 303,
    library_key_ctrl_left = 443,
    library_key_ctrl_right = 444,
    library_key_ctrl_page_up = 445,
    library_key_ctrl_page_down = 446,
    library_key_ctrl_home = 447,
    library_key_ctrl_end = 448,
    library_key_ctrl_delete = 467,
    library_key_ctrl_insert = 477,
    library_key_alt_insert = 479,
    library_key_ctrl_up = 480,
    library_key_ctrl_down = 481,
    library_key_link_chooser = 482,
    library_key_mouse_click = 0xFFFF,  // a click is waiting in click_position
};

// Ctrl with a letter; function key n; Ctrl with function key n.
constexpr library_key_code library_key_ctrl(char letter) { return letter & 0x1F; }
constexpr library_key_code library_key_function(int32_t n) { return library_key_function_0 + n; }
constexpr library_key_code library_key_ctrl_function(int32_t n) {
    return library_key_function_0 + 24 + n;
}

// The last click the driver detected.
struct click_record {
    int32_t x, y;         // pointer coordinates (pixels in the graphics build)
    int32_t column, row;  // the character cell under the click
};
// Filled by the driver when it detects a click; read by the mouse hit test.
extern click_record click_position;

// The operations of one driver.  Each program installs its own with
// screen_driver_install before anything reads an option or draws; tests
// install a fake.  The library calls them through the functions below.
struct screen_driver {
    int32_t printf_limit;  // characters screen_printf draws at most
    int32_t (*display_kind)();  // 1 graphics, 0 text mode
    void (*screen_start)();
    void (*screen_end)();
    void (*screen_suspend)();     // hand the display to an external command
    void (*screen_resume)();      // and take it back
    // Gives the display back at once on the way out of the process (before
    // a fatal message is printed); does nothing when it is not active.
    void (*restore_for_exit)();
    void (*cells_to_pixels)(int32_t *x, int32_t *y);
    int32_t (*screen_columns)();
    int32_t (*screen_rows)();
    void (*mouse_pointer_show)();
    void (*mouse_pointer_hide)();
    int32_t (*mouse_available)();
    int32_t (*mouse_click_poll)();
    void (*screen_clear)();
    void (*screen_clear_to_eol)();
    void (*screen_refresh)();
    void (*screen_redraw_all)();
    void (*screen_move)(int32_t row, int32_t column);
    void (*screen_capture)();
    void (*screen_put_string)(const char *text);
    void (*screen_put_char)(int32_t ch);
    void (*screen_attr_set)(text_attribute a);
    void (*screen_attr_on)(text_attribute flags);
    text_attribute (*screen_background)(text_attribute a);
    void (*screen_draw_cursor)();
    // No cursor at the drawing position until the next screen_move:
    // screen_draw_cursor then shows none.  Optional: a terminal, whose
    // cursor always stands somewhere, has none and keeps it at the position.
    void (*screen_hide_cursor)();
    int32_t (*key_available)();
    int32_t (*key_wait)(int32_t milliseconds);
    library_key_code (*key_get)();
};

void screen_driver_install(const screen_driver *driver);
// The installed driver (the program's, or a test's fake).
extern const screen_driver *installed_screen_driver;

// 1 for the graphics build, 0 for the text-mode build.
inline int32_t display_kind() { return installed_screen_driver->display_kind(); }

inline void screen_start() { installed_screen_driver->screen_start(); }
inline void screen_end() { installed_screen_driver->screen_end(); }
inline void screen_suspend() { installed_screen_driver->screen_suspend(); }
inline void screen_resume() { installed_screen_driver->screen_resume(); }
// For the VM's fatal-error path; safe before a driver is installed.
void screen_restore_for_exit();

inline void cells_to_pixels(int32_t *x, int32_t *y) { installed_screen_driver->cells_to_pixels(x, y); }
inline int32_t screen_columns() { return installed_screen_driver->screen_columns(); }
inline int32_t screen_rows() { return installed_screen_driver->screen_rows(); }

inline void mouse_pointer_show() { installed_screen_driver->mouse_pointer_show(); }
inline void mouse_pointer_hide() { installed_screen_driver->mouse_pointer_hide(); }
inline int32_t mouse_available() { return installed_screen_driver->mouse_available(); }
inline int32_t mouse_click_poll() { return installed_screen_driver->mouse_click_poll(); }

inline void screen_clear() { installed_screen_driver->screen_clear(); }
inline void screen_clear_to_eol() { installed_screen_driver->screen_clear_to_eol(); }
inline void screen_refresh() { installed_screen_driver->screen_refresh(); }
// Makes the next screen_refresh repaint the whole terminal rather than only
// what changed (for the refresh key command).
inline void screen_redraw_all() { installed_screen_driver->screen_redraw_all(); }
inline void screen_move(int32_t row, int32_t column) { installed_screen_driver->screen_move(row, column); }
inline void screen_capture() { installed_screen_driver->screen_capture(); }
inline void screen_put_string(const char *text) { installed_screen_driver->screen_put_string(text); }
inline void screen_put_char(int32_t ch) { installed_screen_driver->screen_put_char(ch); }
// Formats into a buffer of the driver's limit and draws like
// screen_put_string; returns the length drawn.
int32_t screen_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline void screen_attr_set(text_attribute a) { installed_screen_driver->screen_attr_set(a); }
inline void screen_attr_on(text_attribute flags) { installed_screen_driver->screen_attr_on(flags); }
inline text_attribute screen_background(text_attribute a) { return installed_screen_driver->screen_background(a); }
inline void screen_draw_cursor() { installed_screen_driver->screen_draw_cursor(); }
inline void screen_hide_cursor() {
    if (installed_screen_driver->screen_hide_cursor) installed_screen_driver->screen_hide_cursor();
}

// Nonzero when a click was detected or a key waits; never waits.
inline int32_t key_available() { return installed_screen_driver->key_available(); }
// Like key_available, but sleeps up to `milliseconds` (forever when
// negative) for a key or a click to arrive.  It may return 0 before the time
// is up when some input arrived that is neither.
inline int32_t key_wait(int32_t milliseconds) { return installed_screen_driver->key_wait(milliseconds); }
// A waiting click (library_key_mouse_click), else the next key, waiting for it.
inline library_key_code key_get() { return installed_screen_driver->key_get(); }
