// Split arithmetic, borders and blank patterns.
#include <gtest/gtest.h>

#include "glk/core/settings.h"
#include "glk/windows/blank.h"
#include "glk/windows/pair.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

using WindowPairs = WindowsTest;

// Formats a box as left,top,right,bottom. In the cases below, one box's right edge equals the next
// box's left edge, so right and bottom are exclusive.
std::string box_text(const window_box &b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) +
           "," + std::to_string(b.bottom);
}

// On an 80-column screen with ml 1 the content is 24 rows tall, and with ml 0 it is 25. Some
// traces: Right Fixed 20 splits at 60, or 59 with a border, whose column is 59. Below 50% of 25
// gives the new window 12 rows from row 13. Left 25% of 80 is 20. Sizes past the extent clamp to 0
// or 80.
TEST_F(WindowPairs, SplitsByMethodSizeAndBorder) {
    struct {
        int32_t rows, ml, border;
        glui32 method, size, wintype;
        int32_t split;
        const char *old_box, *new_box;
    } cases[] = {
        {25, 1, 0, winmethod_Right | winmethod_Fixed, 20, wintype_TextBuffer, 60, "0,0,60,24", "60,0,80,24"},
        {25, 1, 1, winmethod_Right | winmethod_Fixed, 20, wintype_TextBuffer, 59, "0,0,59,24", "60,0,80,24"},
        {25, 1, 0, winmethod_Above | winmethod_Fixed, 1, wintype_TextGrid, 1, "0,1,80,24", "0,0,80,1"},
        {25, 1, 1, winmethod_Above | winmethod_Fixed, 1, wintype_TextGrid, 1, "0,2,80,24", "0,0,80,1"},
        {25, 0, 0, winmethod_Below | winmethod_Proportional, 50, wintype_TextBuffer, 13, "0,0,80,13", "0,13,80,25"},
        {25, 1, 0, winmethod_Left | winmethod_Proportional, 25, wintype_TextBuffer, 20, "20,0,80,24", "0,0,20,24"},
        // Larger than the extent: the old window gets nothing.
        {25, 1, 0, winmethod_Below | winmethod_Fixed, 30, wintype_TextBuffer, 0, "0,0,80,0", "0,0,80,24"},
        {25, 1, 0, winmethod_Left | winmethod_Fixed, 99, wintype_TextBuffer, 80, "80,0,80,24", "0,0,80,24"},
        // A blank key window has no fixed size.
        {25, 1, 0, winmethod_Below | winmethod_Fixed, 5, wintype_Blank, 24, "0,0,80,24", "0,24,80,24"},
        // Proportions wrap in unsigned 32-bit arithmetic: 24 * 0x20000032 is 1200.
        {25, 1, 0, winmethod_Above | winmethod_Proportional, 0x20000032, wintype_TextBuffer, 12, "0,12,80,24", "0,0,80,12"},
    };
    for (const auto &c : cases) {
        windows_test_reset(80, c.rows);
        library_settings.ml = c.ml;
        library_settings.border = c.border;
        // The content box is computed again after the settings change, so windows opened
        // afterwards use the new ml and border.
        content_box_compute();
        winid_t old_win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
        winid_t new_win = glk_window_open(old_win, c.method, c.size, c.wintype, 0);
        ASSERT_NE(new_win, nullptr);
        SCOPED_TRACE(std::to_string(c.method) + " size " + std::to_string(c.size));
        EXPECT_EQ(new_win->parent->data.pair->split, c.split);
        EXPECT_EQ(new_win->parent->data.pair->border, c.border);
        EXPECT_EQ(box_text(old_win->box), c.old_box);
        EXPECT_EQ(box_text(new_win->box), c.new_box);
    }
}

TEST_F(WindowPairs, BordersMeetWithPlusSigns) {
    library_settings.border = 1;
    winid_t a = glk_window_open(nullptr, 0, 0, wintype_Blank, 0);
    winid_t b = glk_window_open(a, winmethod_Right | winmethod_Fixed, 20, wintype_TextGrid, 0);
    // a is the blank root; b takes the right 20 columns with a border in column 59; c takes the
    // top 5 rows of b, with a border on row 5.
    winid_t c = glk_window_open(b, winmethod_Above | winmethod_Fixed, 5, wintype_TextBuffer, 0);
    ASSERT_NE(c, nullptr);
    // Vertical border in column 59 over the whole height: no '+' above row 0
    // nor below the content box.
    for (int32_t row = 0; row < 24; row++)
        EXPECT_EQ(fake_screen_cell(row, 59).ch, row == 5 ? '+' : '|') << row;
    // The horizontal border of the right-hand pair on row 5, meeting it.
    for (int32_t column = 60; column < 80; column++)
        EXPECT_EQ(fake_screen_cell(5, column).ch, '-') << column;
    // Row 24 is below the 24-row content box, so the vertical border stops above it.
    EXPECT_EQ(fake_screen_cell(24, 59).ch, ' ');
}

TEST_F(WindowPairs, SplitsPastTheFarEdgeDrawNoBorderAndNothingOffScreen) {
    library_settings.border = 1;
    winid_t a = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    winid_t b = glk_window_open(a, winmethod_Left | winmethod_Fixed, 200, wintype_TextBuffer, 0);
    ASSERT_NE(b, nullptr);
    // A fixed 200 is clamped to the 80 columns of the content.
    EXPECT_EQ(b->parent->data.pair->split, 80);
    // The remaining window's box starts at 81, past its right edge of 80, which
    // glk_window_get_size reports as width 0.
    EXPECT_EQ(box_text(a->box), "81,0,80,24");
    glk_put_string_stream(a->stream, const_cast<char *>("text that has nowhere to go\n"));
    focus_window = a;
    windows_update();
    refresh();
    cursor_to_focus();
    // The cursor goes to the last cell of the content box, not to the empty window's position.
    EXPECT_EQ(last_move(), "screen_move 23 79");
    for (int32_t row = 0; row < 24; row++) EXPECT_NE(fake_screen_cell(row, 79).ch, '|');
    glui32 width = 1, height = 1;
    glk_window_get_size(a, &width, &height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 24u);
}

// Where corners coincide in these cases, the bottom corner shows over the top one and the right
// over the left. A 1x1 box is '/', and a 3x1 box is "\:/".
TEST_F(WindowPairs, BlankPatterns) {
    struct { int32_t width, height; std::vector<std::string> rows; } cases[] = {
        {3, 2, {"/:\\", "\\:/"}},
        {1, 3, {"\\", ":", "/"}},
        {1, 1, {"/"}},
        {3, 1, {"\\:/"}},
        {4, 3, {"/::\\", "::::", "\\::/"}},
    };
    for (const auto &c : cases) {
        fake_screen_reset(10, 6);
        // A zeroed record with just a type and a box, placed at column 2 and row 1; rows 0 and 1 +
        // height must stay empty, showing that nothing is drawn outside the box.
        window_record win{};
        win.type = wintype_Blank;
        win.box = window_box{2, 1, 2 + c.width, 1 + c.height};
        blank_redraw(&win);
        for (int32_t r = 0; r < c.height; r++)
            EXPECT_EQ(fake_screen_row_text(1 + r).substr(2, size_t(c.width)), c.rows[size_t(r)])
                << c.width << "x" << c.height << " row " << r;
        EXPECT_EQ(screen_text(0), "");
        EXPECT_EQ(screen_text(1 + c.height), "");
    }
}

}  // namespace
