// The graphics build's screen driver, drawing through Allegro in a window.
#pragma once

#include "glk/core/screen_driver.h"

// Until the core's table of driver operations lands: its shape.
#ifndef VELL_SCREEN_DRIVER_TABLE
struct screen_driver {
    int32_t kind;
    int32_t printf_limit;
    void (*start)();
    void (*end)();
    void (*suspend)();
    void (*resume)();
    void (*cells_to_pixels)(int32_t *x, int32_t *y);
    int32_t (*columns)();
    int32_t (*rows)();
    void (*pointer_show)();
    void (*pointer_hide)();
    int32_t (*mouse_available)();
    int32_t (*click_poll)();
    void (*clear)();
    void (*clear_to_eol)();
    void (*refresh)();
    void (*redraw_all)();
    void (*move)(int32_t row, int32_t column);
    void (*capture)();
    void (*put_string)(const char *text);
    void (*put_char)(int32_t ch);
    void (*attr_set)(text_attribute a);
    void (*attr_on)(text_attribute flags);
    text_attribute (*background)(text_attribute a);
    void (*draw_cursor)();
    int32_t (*key_available)();
    int32_t (*key_wait)(int32_t milliseconds);
    library_key_code (*key_get)();
};
#endif

extern const screen_driver allegro_screen_driver;

// The Allegro system the driver starts: autodetection, unless a test asks
// for SYSTEM_NONE.
extern int allegro_start_system;
