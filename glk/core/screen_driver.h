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
    library_key_mouse_click = 0xFFFF,  // a click: mouse_click_poll gives it
};

// Ctrl with a letter; function key n; Ctrl with function key n.
constexpr library_key_code library_key_ctrl(char letter) { return letter & 0x1F; }
constexpr library_key_code library_key_function(int32_t n) { return library_key_function_0 + n; }
constexpr library_key_code library_key_ctrl_function(int32_t n) {
    return library_key_function_0 + 24 + n;
}

// A click the driver detected.
struct click_record {
    int32_t x, y;         // pointer coordinates (pixels in the graphics build)
    int32_t column, row;  // the character cell under the click
};

// The operations of one driver (screen_operations.def lists them).  Each
// program installs its own with screen_driver_install before anything reads
// an option or draws; tests install a fake.  The library calls them through
// the functions below, one for each operation.
struct screen_driver {
    int32_t printf_limit;  // characters screen_printf draws at most
#define SCREEN_OPERATION(result, name, parameters, arguments) result(*name) parameters;
#include "glk/core/screen_operations.def"
};

void screen_driver_install(const screen_driver *driver);
// The installed driver (the program's, or a test's fake).
extern const screen_driver *installed_screen_driver;

#define SCREEN_OPERATION(result, name, parameters, arguments) \
    inline result name parameters { return installed_screen_driver->name arguments; }
#define SCREEN_OPTIONAL_OPERATION(result, name, parameters, arguments)                      \
    inline result name parameters {                                                         \
        if (installed_screen_driver->name) return installed_screen_driver->name arguments; \
        return result();                                                                    \
    }
#define SCREEN_UNWRAPPED_OPERATION(result, name, parameters, arguments)
#include "glk/core/screen_operations.def"

// For the VM's fatal-error path; safe before a driver is installed.
void screen_restore_for_exit();

// Formats into a buffer of the driver's limit and draws like
// screen_put_string; returns the length drawn.
int32_t screen_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Reads a key through `read` (key_get, or a wait that also looks after
// timers and sounds) with the input cursor drawn while it waits, the screen
// presented first when `*stale` says it changed.  Keys typed ahead are
// taken without presenting anything: a tool that types a text sends
// thousands of keys a second, and presenting a graphics screen costs far
// more than a key, so the window would fall ever further behind.  The
// screen is presented once no key waits, whatever the keys changed.
library_key_code key_read_presented(bool *stale, library_key_code (*read)());
