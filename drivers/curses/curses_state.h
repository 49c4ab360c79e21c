// State shared by the parts of the curses screen driver.  All of it lasts for
// the run.
#pragma once

#include <cstdint>

#include "drivers/curses/curses_colors.h"
#include "drivers/curses/curses_key_reader.h"
#include "drivers/curses/curses_keys.h"
#include "glk/core/screen_driver.h"

struct curses_driver_state {
    bool active = false;             // curses owns the terminal
    int32_t rows = 0, columns = 0;   // the screen size read at start
    int32_t row = 0, column = 0;     // drawing position
    text_attribute attribute = 0;    // drawing attribute; 0 = default_blank
    text_attribute default_blank = 0;
    text_attribute saved_background = 0;  // default_blank while suspended
    curses_color_caps caps;
    bool utf8 = false;               // the locale can show any character
    bool have_mouse = false, pointer_shown = false, click_pending = false;
    int32_t capture_counter = 0;
    curses_named_key_codes named_keys;
    key_reader reader;               // bytes of the input being decoded
    bool key_waiting = false;        // one key read ahead by key_available
    library_key_code waiting_key = 0;
    bool full_repaint = false;       // the next refresh repaints the terminal
};

extern curses_driver_state curses_driver;

// Puts the terminal cursor on the drawing position (clamped to the screen).
void curses_place_cursor();
// Draws one blank in default_blank's colours (for clears).
void curses_draw_blank(int32_t row, int32_t column);

// The driver's operations (collected into curses_screen_driver).
void curses_start();
void curses_end();
void curses_suspend();
void curses_resume();
void curses_restore_for_exit();
void curses_cells_to_pixels(int32_t *x, int32_t *y);
int32_t curses_columns();
int32_t curses_rows();
void curses_pointer_show();
void curses_pointer_hide();
int32_t curses_mouse_available();
int32_t curses_click_poll();
void curses_clear();
void curses_clear_to_eol();
void curses_refresh();
void curses_redraw_all();
void curses_move(int32_t row, int32_t column);
void curses_capture();
void curses_put_string(const char *text);
void curses_put_char(int32_t ch);
void curses_attr_set(text_attribute a);
void curses_attr_on(text_attribute flags);
text_attribute curses_background(text_attribute a);
void curses_draw_cursor();
int32_t curses_key_available();
int32_t curses_key_wait(int32_t milliseconds);
library_key_code curses_key_get();
