// Window output, input requests, clearing, focus, the repaint order, the
// input cursor and the mouse hit test.
#include <gtest/gtest.h>

#include <algorithm>

#include "glk/core/chars.h"
#include "glk/core/links.h"
#include "glk/core/settings.h"
#include "glk/core/stream_record.h"
#include "glk/windows/textbuf.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

using WindowOutput = WindowsTest;

// The text buffer's stored bytes, taken by length since they have no terminator.
std::string buffer_text(winid_t win) {
    const textbuf_record *tb = win->data.textbuf;
    return std::string(reinterpret_cast<const char *>(tb->text), size_t(tb->length));
}

TEST_F(WindowOutput, RequestRulesByWindowType) {
    winid_t buffer = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    winid_t grid = glk_window_open(buffer, 0x12, 1, wintype_TextGrid, 0);
    winid_t blank = glk_window_open(buffer, 0x12, 1, wintype_Blank, 0);
    winid_t gfx = glk_window_open(buffer, 0x12, 16, wintype_Graphics, 0);
    char line[8];
    // Which of the three requests each window type accepts; blank->parent is the window made by
    // the split, not a leaf, and accepts none.
    struct { winid_t win; bool chars, lines, mouse; } cases[] = {
        {buffer, true, true, false},
        {grid, true, true, true},
        {gfx, false, false, true},
        {blank, false, false, false},
        {blank->parent, false, false, false},
    };
    // Each request is cancelled right away, and the cancel leaves the field 0 whether or not the
    // request was accepted.
    for (const auto &c : cases) {
        gErrors.clear();
        glk_request_char_event(c.win);
        EXPECT_EQ(c.win->char_request, glui32(c.chars));
        glk_cancel_char_event(c.win);
        EXPECT_EQ(c.win->char_request, 0u);
        glk_request_line_event(c.win, line, sizeof line, 0);
        EXPECT_EQ(c.win->line_request, glui32(c.lines));
        glk_cancel_line_event(c.win, nullptr);
        EXPECT_EQ(c.win->line_request, 0u);
        glk_request_mouse_event(c.win);
        EXPECT_EQ(c.win->mouse_request, glui32(c.mouse));
        glk_cancel_mouse_event(c.win);
        EXPECT_EQ(c.win->mouse_request, 0u);
        // Each refused request adds one error, in the order the requests were made.
        std::vector<std::string> expected;
        if (!c.chars) expected.push_back("request_char_event: window does not support keyboard input");
        if (!c.lines) expected.push_back("request_line_event: window does not support keyboard input");
        if (!c.mouse) expected.push_back("request_mouse_event: mouse events not supported in this wintype.");
        EXPECT_EQ(gErrors, expected) << c.win->type;
    }
}

TEST_F(WindowOutput, OneKeyboardRequestAtATime) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    char line[8];
    glk_request_line_event(win, line, sizeof line, 0);
    // A window with a pending line request refuses a character request and keeps char_request at
    // 0.
    glk_request_char_event(win);
    EXPECT_EQ(gErrors.back(), "request_char_event: window already has keyboard request");
    EXPECT_EQ(win->char_request, 0u);
    // Clearing is refused while a line request is pending.
    glk_window_clear(win);
    EXPECT_EQ(gErrors.back(), "window_clear: window has pending line request");
    glk_cancel_line_event(win, nullptr);
    glk_request_char_event(win);
    // The rule holds the other way too: a pending character request blocks a line request.
    glk_request_line_event(win, line, sizeof line, 0);
    EXPECT_EQ(gErrors.back(), "request_line_event: window already has keyboard request");
    EXPECT_EQ(win->line_request, 0u);
}

TEST_F(WindowOutput, CancelLineAlwaysLeavesADefinedEvent) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    event_t event{9, win, 9, 9};
    // With nothing pending, the cancel still overwrites the caller's event with zeros.
    glk_cancel_line_event(win, &event);
    EXPECT_EQ(event.type, 0u);
    EXPECT_EQ(event.win, nullptr);
    EXPECT_EQ(event.val1 | event.val2, 0u);
    event = event_t{9, win, 9, 9};
    // A null window is reported, yet the event is still zeroed.
    glk_cancel_line_event(nullptr, &event);
    EXPECT_EQ(event.type | event.val1 | event.val2, 0u);
    EXPECT_EQ(gErrors.back(), "cancel_line_event: invalid ref");
}

TEST_F(WindowOutput, NullWindowsAndWrongKindsAreReported) {
    winid_t blank = glk_window_open(nullptr, 0, 0, wintype_Blank, 0);
    gErrors.clear();
    glk_request_char_event(nullptr);
    glk_request_line_event(nullptr, nullptr, 0, 0);
    glk_request_mouse_event(nullptr);
    glk_cancel_char_event(nullptr);
    glk_cancel_mouse_event(nullptr);
    glk_window_clear(nullptr);
    glk_window_move_cursor(nullptr, 0, 0);
    // A blank window can be cleared without an error, but it cannot take a cursor move.
    glk_window_clear(blank);
    glk_window_move_cursor(blank, 1, 1);
    EXPECT_EQ(gErrors, (std::vector<std::string>{
                           "request_char_event: invalid ref",
                           "request_line_event: invalid ref",
                           "request_mouse_event: invalid ref",
                           "cancel_char_event: invalid ref",
                           "cancel_mouse_event: invalid ref",
                           "window_clear: invalid ref",
                           "window_move_cursor: invalid ref",
                           "window_move_cursor: not a TextGrid window",
                       }));
}

TEST_F(WindowOutput, CharactersReachTheBufferMappedOrSpelledOut) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    strid_t str = glk_window_get_stream(win);
    library_settings.bl = 0;  // a link without its marker: only the caption sees it
    glk_set_hyperlink_stream(str, 1);
    glk_put_char_stream(str, 'a');
    glk_put_char_stream(str, 0xD6);   // O umlaut: a display code
    glk_put_char_stream(str, 0x81);   // not displayable, no transliteration
    glk_put_char_stream(str, 0xE9);   // e acute: not on this display, transliterated
    glk_put_char_stream(str, '\n');
    glk_put_char_stream(str, 7);      // a control character
    // The transliteration is taken from char_printable_form, so the test does not spell out its
    // text.
    std::string e_acute = char_printable_form(0xE9);
    // 'a' stays as it is, 0xD6 becomes its display code, 0x81 and the control character 7 become
    // octal escapes, and the newline passes through.
    std::string expected = std::string("a\x99") + "\\201" + e_acute + "\n\\007";
    EXPECT_EQ(buffer_text(win), expected);
    // The caption sees each byte itself before what it turns into.
    std::string caption = std::string("a\xD6\x81") + "\\201" + "\xE9" + e_acute + "\n\x07" + "\\007";
    EXPECT_EQ(std::string(str->link_spans->caption), caption);
}

TEST_F(WindowOutput, PrintingDrawsNothingUntilTheUpdate) {
    winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    fake_screen().calls.clear();
    glk_set_window(win);
    glk_put_string(const_cast<char *>("Hello"));
    // Printing alone makes no screen calls; the text appears only after windows_update.
    EXPECT_TRUE(fake_screen().calls.empty());
    windows_update();
    EXPECT_EQ(screen_text(0), "Hello");
}

TEST_F(WindowOutput, RefreshClearsDrawsWindowsThenMessageLineThenPresents) {
    glk_window_open(nullptr, 0, 0, wintype_Blank, 0);
    fake_screen().calls.clear();
    refresh();
    const auto &calls = fake_screen().calls;
    ASSERT_GE(calls.size(), 4u);
    // Refresh order: clear, draw each window from its first row, draw and clear the message line
    // at row 24, then present the frame.
    EXPECT_EQ(calls.front(), "screen_clear");
    EXPECT_EQ(calls[1], "screen_move 0 0");  // the blank window's first row
    EXPECT_EQ(calls[calls.size() - 3], "screen_move 24 0");  // the message line, empty
    EXPECT_EQ(calls[calls.size() - 2], "screen_clear_to_eol");
    EXPECT_EQ(calls.back(), "screen_refresh");
    EXPECT_EQ(screen_text(0).substr(0, 3), "/::");
}

// Ctrl-L: the terminal may show what the program never drew, so the
// present after the repaint sends every cell, not only the changes.
TEST_F(WindowOutput, RefreshKeyCommandRepaintsTheWholeTerminal) {
    glk_window_open(nullptr, 0, 0, wintype_Blank, 0);
    fake_screen().calls.clear();
    // The key-command form of refresh first asks for every cell to be sent, then repaints as the
    // plain refresh does.
    refresh(nullptr, 0);
    const auto &calls = fake_screen().calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "screen_redraw_all");
    EXPECT_EQ(calls[1], "screen_clear");
    EXPECT_EQ(calls.back(), "screen_refresh");
}

TEST_F(WindowOutput, ChangeFocusWalksLeavesInTreeOrder) {
    // With no windows the focus stays null, and with one window it stays on that window.
    change_focus(nullptr, 0);
    EXPECT_EQ(focus_window, nullptr);
    winid_t buffer = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    change_focus(nullptr, 0);
    EXPECT_EQ(focus_window, buffer);
    change_focus(nullptr, 0);
    EXPECT_EQ(focus_window, buffer);

    // The grid opened above the buffer comes first in tree order, so the walk visits grid, then
    // buffer.
    winid_t grid = glk_window_open(buffer, 0x12, 1, wintype_TextGrid, 0);  // above: first in order
    change_focus(nullptr, 0);
    EXPECT_EQ(focus_window, grid);
    change_focus(nullptr, 0);
    EXPECT_EQ(focus_window, buffer);
    // Blank windows are focused too; after the last leaf the walk wraps back to the grid.
    winid_t blank = glk_window_open(buffer, 0x13, 1, wintype_Blank, 0);  // below the buffer
    change_focus(nullptr, 0);
    EXPECT_EQ(focus_window, blank);
    change_focus(nullptr, 0);
    EXPECT_EQ(focus_window, grid);
}

TEST_F(WindowOutput, FocusGoesToAWindowWaitingForKeys) {
    winid_t buffer = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    winid_t grid = glk_window_open(buffer, 0x12, 1, wintype_TextGrid, 0);
    // No window is waiting for keys, so the focus stays null.
    focus_input_window();
    EXPECT_EQ(focus_window, nullptr);
    glk_request_char_event(buffer);
    focus_input_window();
    EXPECT_EQ(focus_window, buffer);
    glk_request_char_event(grid);
    focus_input_window();
    // The focus stays on the buffer while its request is pending, even though the grid now waits
    // too.
    EXPECT_EQ(focus_window, buffer);  // it still waits
    glk_cancel_char_event(buffer);
    focus_input_window();
    // Once the buffer's request is cancelled, the focus moves to the window still waiting, the
    // grid.
    EXPECT_EQ(focus_window, grid);
}

TEST_F(WindowOutput, CursorStaysInsideItsWindow) {
    cursor_to_focus();
    // With no focus the cursor is parked at the bottom-right cell, row 23, column 79.
    EXPECT_EQ(last_move(), "screen_move 23 79");
    winid_t buffer = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    winid_t grid = glk_window_open(buffer, 0x13, 4, wintype_TextGrid, 0);
    focus_window = grid;
    cursor_to_focus();
    // The four-row grid below the buffer puts the cursor at its first cell, row 20.
    EXPECT_EQ(last_move(), "screen_move 20 0");
    // A window squeezed to nothing: the cursor goes where it goes without focus.
    winid_t big = glk_window_open(grid, winmethod_Above | winmethod_Fixed, 10, wintype_TextBuffer, 0);
    ASSERT_TRUE(box_is_empty(grid->box));
    (void)big;
    cursor_to_focus();
    EXPECT_EQ(last_move(), "screen_move 23 79");
}

TEST_F(WindowOutput, ClicksGoToTheWindowWithAMouseRequestUnderThem) {
    library_settings.border = 1;
    winid_t root = glk_window_open(nullptr, 0, 0, wintype_TextGrid, 0);
    winid_t right = glk_window_open(root, winmethod_Right | winmethod_Fixed, 20, wintype_TextGrid, 0);
    winid_t gfx = glk_window_open(root, winmethod_Below | winmethod_Fixed, 5 * kCellHeight,
                                  wintype_Graphics, 0);
    glk_request_mouse_event(root);
    glk_request_mouse_event(right);
    glk_request_mouse_event(gfx);

    // With border on, column 59 is the border between the root grid and the 20-column right grid,
    // so no window takes the click and the hit test returns 0.
    EXPECT_EQ(mouse_hit_test(click_record{0, 0, 59, 3}), 0);  // the border column
    ASSERT_EQ(mouse_hit_test(click_record{0, 0, 60, 0}), 1);
    EXPECT_EQ(gEvent.type, glui32(evtype_MouseInput));
    EXPECT_EQ(gEvent.win, right);
    // Grid clicks report the cell relative to the window: column 60 is the right grid's column 0.
    EXPECT_EQ(gEvent.val1, 0u);
    EXPECT_EQ(gEvent.val2, 0u);
    EXPECT_EQ(right->mouse_request, 0u);
    // A mouse request is used up by one click, so the same click now finds no taker.
    EXPECT_EQ(mouse_hit_test(click_record{0, 0, 60, 0}), 0);  // its request is used up

    ASSERT_EQ(mouse_hit_test(click_record{0, 0, 7, 2}), 1);
    EXPECT_EQ(gEvent.win, root);
    EXPECT_EQ(gEvent.val1, 7u);
    EXPECT_EQ(gEvent.val2, 2u);

    // Graphics windows answer in pixels from the window's corner (the fake
    // screen's pixels are its cells).
    ASSERT_EQ(gfx->box.top, 19);
    ASSERT_EQ(mouse_hit_test(click_record{100, 250, 3, 20}), 1);
    EXPECT_EQ(gEvent.win, gfx);
    EXPECT_EQ(gEvent.val1, 100u);
    // The graphics window reports pixels relative to its corner: y 250 minus box.top 19 gives 231,
    // and x 100 is unchanged since the window starts at column 0.
    EXPECT_EQ(gEvent.val2, 231u);
    // All three mouse requests are used up, so no window wants the mouse any more.
    EXPECT_FALSE(windows_want_mouse());
}

}  // namespace
