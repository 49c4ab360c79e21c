// State shared by the parts of the graphics screen driver.  All of it lasts
// for the run; the drawing target, font and cell size are in
// allegro_surface.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

#include "drivers/allegro/allegro_colors.h"
#include "drivers/allegro/allegro_surface.h"
#include "drivers/allegro/key_presses.h"
#include "glk/core/screen_driver.h"

struct allegro_driver_state {
    bool started = false;
    std::string title;                 // the window's, from the start
    int32_t screen_width = 640, screen_height = 480;  // the graphics mode
    bool double_buffer = true;
    BITMAP *back_buffer = nullptr;     // null without double buffering
    FONT *font = nullptr;              // what text is drawn with
    int32_t pan_x = 0, pan_y = 0;      // the visible part of the surface
    int32_t pan_limit_x = 0, pan_limit_y = 0;
    int32_t columns = 0, rows = 0;
    int32_t x = 0, y = 0;              // drawing position in pixels
    bool cursor_hidden = false;        // no cursor here until the next move
    text_attribute attribute = 0;      // drawing attribute
    text_colors colors;                // text colours and their attribute
    int32_t clear_color = 0;
    int32_t last_cleared = -1;         // colour of the last full clear; -1 none
    int32_t capture_counter = 0;
    // Input.
    bool dvorak = false;
    library_key_code held_key = -1;    // read past the pans, not yet taken; -1 none
    bool mouse_found = false, pointer_shown = false;
    click_record click{};              // the last click completed
    bool click_waiting = false;        // it waits for key_get
    bool click_reported = false;       // key_get reported it; mouse_click_poll gives it
    bool button_down = false;
};

extern allegro_driver_state allegro_driver;

// Where keys, clicks and rests come from: Allegro's keyboard, mouse and a
// real sleep, unless a test puts its own here.
struct allegro_input_source {
    int (*key_ready)();                       // a key is in the buffer
    key_press (*key_read)();                  // the oldest, with its shift flags
    int (*buttons)();                         // nonzero while a button is held
    void (*position)(int *x, int *y);         // pointer position on the screen
    void (*movement)(int *dx, int *dy);       // movement since the last call
    void (*pointer_visible)(bool visible);
    void (*rest)(int milliseconds);
};
extern allegro_input_source allegro_input;
extern const allegro_input_source allegro_real_input;

// The monotonic clock in milliseconds, and when the real input's rest last
// ended (far in the past before the first).  A program waiting for input
// rests every few milliseconds.  Both may be called from any thread.
int64_t allegro_monotonic_ms();
int64_t allegro_last_rest_ms();

// Makes `target` (width x height pixels) the drawing surface, drawn on with
// `font`: cell size, columns and rows, position (0, 0), no pan.  Start-up
// calls it; so do tests with a memory bitmap.
void allegro_surface_attach(BITMAP *target, FONT *font, int32_t width, int32_t height);

// The screen-driver operations, allegro_<operation>, of which
// allegro_screen_driver is made.
#define SCREEN_OPERATION(result, name, parameters, arguments) result allegro_##name parameters;
#include "glk/core/screen_operations.def"

// Looks for a completed click while the pointer shows; true while one waits
// for key_get.
bool allegro_click_waits();

// Moves the view over a surface larger than the screen by the character of
// a keypad key, then presents it.
void allegro_screen_pan(int32_t character);
