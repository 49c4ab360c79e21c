// Text buffer line input: requests with initial text, accepting and
// cancelling with echo and history, and the lengths the story receives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "glk/core/chars.h"
#include "tests/glk/windows/input_fakes.h"

namespace {

class LineInput : public InputTest {
protected:
    char buffer[64] = {};

    // By default the whole 64-byte buffer is offered.
    void request(glui32 maximum = sizeof buffer, glui32 initial = 0) {
        glk_request_line_event(win, buffer, maximum, initial);
    }
    void enter(const std::string &line) {
        request();
        // The appended newline accepts the line.
        press(line + "\n");
    }
    // The lines history_prev brings back, newest first, until nothing older.
    std::vector<std::string> browse_history() {
        request();
        std::vector<std::string> lines;
        for (;;) {
            int32_t before = tb->history_browse;
            press("{259}");
            // Nothing older is left once a press leaves history_browse unchanged, and the entries
            // collected up to then run newest first.
            if (tb->history_browse == before) break;
            lines.push_back(typed());
        }
        return lines;
    }
};

TEST_F(LineInput, HistoryKeepsOneLineFewerThanItsLength) {
    struct Case {
        int32_t historylen;
        size_t kept;
    };
    for (Case c : {Case{20, 19}, Case{2, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.historylen);
        // The reset is done by hand rather than through open, so that historylen is set before the
        // window is opened.
        windows_test_reset();
        library_settings.historylen = c.historylen;
        win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
        tb = win->data.textbuf;
        focus_window = win;
        for (int i = 0; i < 25; i++) enter("line " + std::to_string(i));
        std::vector<std::string> lines = browse_history();
        ASSERT_EQ(lines.size(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(lines.front(), "line 24");
            EXPECT_EQ(lines.back(), "line " + std::to_string(25 - c.kept));
        }
    }
}

TEST_F(LineInput, EmptyLineIsEchoedAndEndsTheLineButStaysOutOfTheHistory) {
    open();
    print("> ");
    echo_capture echo(win);
    enter("");
    EXPECT_EQ(gEvent.type, glui32(evtype_LineInput));
    EXPECT_EQ(gEvent.win, win);
    EXPECT_EQ(gEvent.val1, 0u);
    // The empty line is still echoed and shown as a line break after the prompt, and val1 is 0.
    EXPECT_EQ(echo.text(), "\n");
    EXPECT_EQ(scrollback(), "> \n");
    EXPECT_TRUE(browse_history().empty());
}

TEST_F(LineInput, InitialTextIsShownAsTypedWithTheCursorAfterIt) {
    open();
    std::memcpy(buffer, "hello", 5);
    request(sizeof buffer, 5);
    EXPECT_EQ(typed(), "hello");
    EXPECT_EQ(cursor(), 5);
    press("\n");
    EXPECT_EQ(gEvent.val1, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(win->line_request, 0u);
}

// With -latin off the typed line is kept and shown in display codes, as
// story output is, and the story, the echo and the history get Latin-1.
TEST_F(LineInput, TypedLatin1IsShownInDisplayCodesAndReachesTheStoryAsLatin1) {
    unsigned char map[96] = {};
    map[0xE9 - 0xA0] = 0x82;  // e acute on a code-page display; nothing else
    open();
    // The tables are built after open, which resets the screen.
    char_tables_build(0, map);
    echo_capture echo(win);
    buffer[0] = '\xE9';
    request(sizeof buffer, 1);
    EXPECT_EQ(typed(), "\x82");
    // Key 164 is 0xA4, which has no display code and is refused.
    press("caf\xE9{164}\n");  // 0xA4 has no display code: it cannot be typed
    EXPECT_EQ(std::string(buffer, gEvent.val1), "\xE9" "caf\xE9");
    EXPECT_EQ(echo.text(), "\xE9" "caf\xE9\n");
    EXPECT_EQ(scrollback(), "\x82" "caf\x82\n");
    // The history keeps the display codes, yet accepting the recalled line returns Latin-1 again.
    EXPECT_EQ(browse_history(), std::vector<std::string>{"\x82" "caf\x82"});
    press("\n");
    EXPECT_EQ(std::string(buffer, gEvent.val1), "\xE9" "caf\xE9");
}

TEST_F(LineInput, ShortStoryBufferGetsItsLengthWhileEchoAndHistoryKeepTheWholeLine) {
    open();
    echo_capture echo(win);
    char small[16];
    // Filling the buffer with '-' shows that bytes past the maximum of 10 are never written.
    std::memset(small, '-', sizeof small);
    glk_request_line_event(win, small, 10, 0);
    press("abcdefghijklmno\n");
    EXPECT_EQ(gEvent.val1, 10u);
    EXPECT_EQ(std::string(small, 16), "abcdefghij------");
    EXPECT_EQ(echo.text(), "abcdefghijklmno\n");
    EXPECT_EQ(scrollback(), "abcdefghijklmno\n");
    EXPECT_EQ(browse_history(), std::vector<std::string>{"abcdefghijklmno"});
}

TEST_F(LineInput, CancelEchoesAndFillsTheCallersRecordWithoutHistory) {
    open();
    echo_capture echo(win);
    request();
    press("look");
    event_t event;
    // The 0x55 fill means every field checked below was written by the cancel.
    std::memset(&event, 0x55, sizeof event);
    glk_cancel_line_event(win, &event);
    EXPECT_EQ(event.type, glui32(evtype_LineInput));
    EXPECT_EQ(event.win, win);
    EXPECT_EQ(event.val1, 4u);
    EXPECT_EQ(event.val2, 0u);
    EXPECT_FALSE(event_stored());
    EXPECT_EQ(std::string(buffer, 4), "look");
    EXPECT_EQ(echo.text(), "look\n");
    EXPECT_EQ(win->line_request, 0u);
    // The typed line keeps the Input style; what follows is back in Normal.
    EXPECT_EQ(tb->runs[textbuf_run_at(tb, 0)].style, 8);
    EXPECT_EQ(win->style, glui32(style_Normal));
    EXPECT_TRUE(browse_history().empty());
}

TEST_F(LineInput, MaximumAtOrAbove2To31IsUnsigned) {
    open();
    std::memcpy(buffer, "go", 2);
    // 0x80000000 would be negative as a signed 32-bit value; the line is still taken and its
    // length returned.
    request(0x80000000u, 2);
    EXPECT_EQ(typed(), "go");
    press("!\n");
    EXPECT_EQ(gEvent.val1, 3u);
    EXPECT_EQ(std::string(buffer, 3), "go!");
}

TEST_F(LineInput, HistoryEntriesKeepAZeroByte) {
    open();
    // The three bytes include a zero byte, and the history entry keeps all three.
    std::memcpy(buffer, "a\0b", 3);
    request(sizeof buffer, 3);
    press("\n");
    EXPECT_EQ(browse_history(), std::vector<std::string>{std::string("a\0b", 3)});
}

TEST_F(LineInput, CharacterRequestCompletesWithTheKeyAsAGlkKeycode) {
    open();
    glk_request_char_event(win);
    // Key 260 reaches the story as keycode_Left, and the character request is cleared.
    press("{260}");
    EXPECT_EQ(gEvent.type, glui32(evtype_CharInput));
    EXPECT_EQ(gEvent.val1, glui32(keycode_Left));
    EXPECT_EQ(win->char_request, 0u);
}

TEST_F(LineInput, CursorFollowsTheInputAndStaysInsideTheWindow) {
    open(10, 3);
    print("> ");
    request();
    windows_update();
    int32_t column = -1, row = -1;
    textbuf_cursor(win, &column, &row);
    // After "> " the input starts at column 2. "abc" then moves the cursor to 5, and key 260 moves
    // it back one, to column 4.
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 0);
    press("abc{260}");
    textbuf_cursor(win, &column, &row);
    EXPECT_EQ(column, 4);
    press("\n");
    // Thirteen characters wrap in ten columns, and the cursor must still fall inside the window's
    // last row.
    print("0123456789012");
    windows_update();
    textbuf_cursor(win, &column, &row);
    EXPECT_EQ(row, 2);
    EXPECT_LE(column, 9);
}

// The cursor shows where the player types and nowhere else; where it is
// hidden, a terminal still finds it where it always stood.
TEST_F(LineInput, CursorShowsOnlyAtTheInputInView) {
    open(10, 3);
    print("a\nb\nc\nd\n> ");
    request();
    windows_update();
    buffers_page(1);
    winid_t gfx = nullptr, grid = nullptr;
    struct step {
        const char *what;
        std::function<void()> act;
        const char *move;
        bool shown;
    };
    // The steps run in order and each builds on the last. Where the cursor is hidden, the expected
    // move is the same in every case.
    const step steps[] = {
        {"typing at the end", [] {}, "screen_move 2 2", true},
        {"scrolled back", [&] { press("{339}"); }, "screen_move 2 9", false},
        {"back at the end", [&] { press("{338}"); }, "screen_move 2 2", true},
        {"a graphics window has the focus",
         [&] {
             gfx = glk_window_open(win, winmethod_Above | winmethod_Fixed, 16, wintype_Graphics, 0);
             focus_window = gfx;
         },
         "screen_move 0 0", false},
        {"the text squeezed to no rows under the graphics",
         [&] {
             glk_window_set_arrangement(gfx->parent, winmethod_Above | winmethod_Fixed, 1000, nullptr);
             focus_window = win;
         },
         "screen_move 2 9", false},
        {"no focus", [&] { focus_window = nullptr; }, "screen_move 2 9", false},
        {"a grid's cursor on the grid",
         [&] {
             glk_window_close(gfx, nullptr);
             grid = glk_window_open(win, winmethod_Below | winmethod_Fixed, 1, wintype_TextGrid, 0);
             glk_put_string_stream(grid->stream, const_cast<char *>("ab"));
             focus_window = grid;
         },
         "screen_move 2 2", true},
        {"a grid's cursor run off the grid", [&] { glk_window_move_cursor(grid, 0, 1); },
         "screen_move 2 9", false},
    };
    for (const step &s : steps) {
        s.act();
        // The log is cleared so that last_move reports the position placed for this step alone.
        fake_screen().calls.clear();
        cursor_to_focus();
        screen_draw_cursor();
        EXPECT_EQ(last_move(), s.move) << s.what;
        EXPECT_EQ(fake_screen().cursor_shown, s.shown) << s.what;
        screen_draw_cursor();
    }
}

}  // namespace
