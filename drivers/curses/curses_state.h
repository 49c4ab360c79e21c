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
    bool have_mouse = false, pointer_shown = false;
    click_record click{};            // the last click completed
    bool click_pending = false;      // it waits for key_get
    bool click_reported = false;     // key_get reported it; mouse_click_poll gives it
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

// The driver's operations, curses_<operation>, of which curses_screen_driver
// is made.  The terminal's cursor shows wherever it stands: the driver has
// none of the optional operations.
#define SCREEN_OPERATION(result, name, parameters, arguments) result curses_##name parameters;
#define SCREEN_OPTIONAL_OPERATION(result, name, parameters, arguments) \
    constexpr result(*curses_##name) parameters = nullptr;
#include "glk/core/screen_operations.def"
