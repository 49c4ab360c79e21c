// Allegro without a display: the library started with SYSTEM_NONE and the
// driver attached to a 16-bit memory bitmap, a small generated colour font,
// and scripted keys and mouse in place of the real ones.
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "drivers/allegro/allegro_driver.h"
#include "drivers/allegro/allegro_state.h"

// A colour font of one range [begin, end) with glyphs `height` pixels high;
// width(c) gives each glyph's width.  Glyphs are solid ink except the blank
// (empty) and ".", which has ink in its top-left pixel only.
FONT *test_font_make(int begin, int end, int height, const std::function<int(int)> &width);

// The keyboard and mouse the driver reads in these tests.
struct scripted_input {
    std::deque<int> keys;           // readkey values
    int shifts = 0;                 // given with each key as its press's
    int buttons = 0;
    int x = 0, y = 0;
    int dx = 0, dy = 0;             // returned, then cleared, by the movement read
    int rests = 0;
    bool pointer_visible = false;
    std::function<void(int)> on_rest;   // called with the number of rests so far
};
extern scripted_input scripted;

class AllegroDriver : public ::testing::Test {
protected:
    // A surface of `columns` x `rows` cells of the 4 x 4 test font.
    void attach(int32_t columns, int32_t rows);
    void SetUp() override;
    void TearDown() override;

    int32_t pixel(int32_t x, int32_t y) const { return getpixel(target, x, y); }
    // Whether every pixel of the cell at (column, row) has `colour`.
    bool cell_is(int32_t column, int32_t row, int32_t colour) const;

    const screen_driver &driver = allegro_screen_driver;
    allegro_driver_state &state = allegro_driver;
    BITMAP *target = nullptr;
    FONT *font4 = nullptr;
};
