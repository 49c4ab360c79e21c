// A screen driver for tests, linked in place of a real one: a grid of cells
// (character and attribute), the drawing position and attributes, a log of
// calls, scripted keys and clicks, and a list of violations (drawing outside
// the screen, control bytes drawn, reading a key when none is scripted).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "glk/core/screen_driver.h"

struct fake_cell {
    unsigned char ch = ' ';
    text_attribute attribute = 0;
};

struct fake_screen_state {
    int32_t columns = 80, rows = 25;
    std::vector<fake_cell> cells;        // rows * columns, row by row
    int32_t row = 0, column = 0;         // drawing position
    text_attribute attribute = 0;        // drawing attribute (0 = background)
    text_attribute background = 0;       // used by the clearing operations
    int32_t kind = 0;                    // what display_kind answers
    int32_t mouse_present = 1;           // what mouse_available answers
    bool started = false, suspended = false, pointer_shown = false;
    bool cursor_shown = false;
    bool cursor_hidden = false;          // screen_hide_cursor since the last move
    click_record click{};                // the last click taken from `clicks`
    bool click_waiting = false;          // it waits for key_get
    bool click_reported = false;         // key_get reported it; mouse_click_poll gives it
    int32_t refreshes = 0, captures = 0;
    std::vector<std::string> calls;      // "screen_move 3 4", "key_get", ...
    std::deque<library_key_code> keys;   // returned by key_get in order
    std::deque<click_record> clicks;     // detected while the pointer is shown
    std::vector<std::string> violations;
    // Called by key_wait with its time limit (a fake clock moves on here),
    // and by key_get before it answers (a test looks at the screen here).
    std::function<void(int32_t)> on_key_wait;
    std::function<void()> on_key_get;
};

// The fake as a driver record.  It is installed when the program starts and
// again by every fake_screen_reset (a test may install another in between).
extern const screen_driver fake_screen_driver;

fake_screen_state &fake_screen();
// A fresh, blank screen of the given size; nothing scripted, nothing logged;
// the fake installed.
void fake_screen_reset(int32_t columns = 80, int32_t rows = 25);

void fake_screen_push_key(library_key_code key);
void fake_screen_push_click(int32_t column, int32_t row);

const fake_cell &fake_screen_cell(int32_t row, int32_t column);
// The characters of one row, trailing blanks kept.
std::string fake_screen_row_text(int32_t row);
// Whether some call in the log starts with `prefix`.
bool fake_screen_called(const std::string &prefix);
