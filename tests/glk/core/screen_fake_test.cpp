// The fake screen driver that window, prompt and setup tests draw on.
#include <gtest/gtest.h>

#include "tests/support/fake_screen.h"

// The background attribute applies to drawing until screen_attr_set replaces it, and clear_to_eol
// blanks the row from the cursor column on.
TEST(FakeScreen, DrawsCellsInTheDrawingAttributeOrTheBackground) {
    fake_screen_reset(10, 3);
    screen_background(0x11000020);
    screen_move(1, 2);
    screen_put_string("ab");
    screen_attr_set(0x22000000);
    screen_put_char('c');
    EXPECT_EQ(fake_screen_row_text(1), "  abc     ");
    EXPECT_EQ(fake_screen_cell(1, 2).attribute, 0x11000020u);
    EXPECT_EQ(fake_screen_cell(1, 4).attribute, 0x22000000u);
    screen_move(1, 3);
    screen_clear_to_eol();
    EXPECT_EQ(fake_screen_row_text(1), "  a       ");
    EXPECT_TRUE(fake_screen().violations.empty());
}

// A newline moves down one row and keeps the column, so 'y' lands at column 4. A return goes back
// to column 0.
TEST(FakeScreen, NewlineAndReturnMoveLikeTheDriver) {
    fake_screen_reset(10, 3);
    screen_move(0, 3);
    screen_put_string("x\ny\n\rz");
    EXPECT_EQ(fake_screen_row_text(0), "   x      ");
    EXPECT_EQ(fake_screen_row_text(1), "    y     ");
    EXPECT_EQ(fake_screen_row_text(2), "z         ");
}

// Three violations are expected: 'b' past the right edge, the refused move and byte 7. 0x15 is
// drawn as a glyph.
TEST(FakeScreen, ReportsDrawingOutsideAndControlBytes) {
    fake_screen_reset(4, 2);
    screen_move(0, 3);
    screen_put_string("ab");   // b falls past the right edge
    screen_move(5, 0);         // refused
    screen_move(1, 0);
    screen_put_char(7);
    screen_put_char(0x15);     // the section-sign glyph is a character
    EXPECT_EQ(fake_screen().violations.size(), 3u);
    EXPECT_EQ(fake_screen_cell(0, 3).ch, 'a');
    EXPECT_EQ(fake_screen_cell(1, 0).ch, 0x15);
}

// While the pointer is hidden, a queued click makes no key available. Once the pointer is shown,
// the click comes before queued keys, and mouse_click_poll gives its position only once.
TEST(FakeScreen, ClicksCountOnlyWhileThePointerIsShownAndComeBeforeKeys) {
    fake_screen_reset();
    fake_screen_push_key('k');
    fake_screen_push_click(5, 6);
    EXPECT_EQ(key_get(), 'k');
    EXPECT_FALSE(key_available());
    mouse_pointer_show();
    fake_screen_push_key('q');
    EXPECT_TRUE(key_available());
    EXPECT_EQ(key_get(), library_key_mouse_click);
    click_record click{};
    ASSERT_EQ(mouse_click_poll(&click), 1);
    EXPECT_EQ(click.column, 5);
    EXPECT_EQ(click.row, 6);
    EXPECT_EQ(mouse_click_poll(&click), 0) << "a reported click is given once";
    EXPECT_EQ(key_get(), 'q');
}
