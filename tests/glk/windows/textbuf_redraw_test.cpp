// Text buffer redraw: what reaches the screen, which rows are drawn, the
// pager status, clearing and new boxes.
#include <gtest/gtest.h>

#include "glk/core/settings.h"
#include "glk/core/styles_rebuild.h"
#include "glk/windows/textbuf.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

// Each test opens one text buffer as the root window on a fake screen, then reads the buffer's
// record, the fake's recorded calls and its cells.
class TextbufRedraw : public WindowsTest {
protected:
    winid_t win = nullptr;
    textbuf_record *tb = nullptr;

    // The screen gets one row more than the buffer because, under default settings, the message
    // line takes the screen's last row; clearing the recorded calls afterwards keeps the opening's
    // drawing out of each test's checks.
    void open(int32_t width = 20, int32_t rows = 5) {
        windows_test_reset(width, rows + 1);
        win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
        tb = win->data.textbuf;
        fake_screen().calls.clear();
    }
    // Setting the style first makes the written text carry it, so consecutive calls can build one
    // line from runs in different styles.
    void print(const std::string &text, glui32 style = style_Normal) {
        glk_set_style_stream(win->stream, style);
        glk_put_buffer_stream(win->stream, const_cast<char *>(text.data()), glui32(text.size()));
    }
    // Collects the row of each move in call order: the prefix is twelve characters long, and
    // std::stoi stops at the space before the column.
    std::vector<int32_t> rows_moved_to() {
        std::vector<int32_t> rows;
        for (const std::string &call : fake_screen().calls)
            if (call.rfind("screen_move ", 0) == 0) rows.push_back(std::stoi(call.substr(12)));
        return rows;
    }
};

TEST_F(TextbufRedraw, DrawsTextInItsStylesAndBlanksTheRest) {
    open();
    print("ab");
    print("cd", style_Emphasized);
    print("\nnext");
    windows_update();
    EXPECT_EQ(fake_screen_row_text(0), "abcd                ");
    EXPECT_EQ(screen_text(1), "next");
    EXPECT_EQ(fake_screen_cell(0, 1).attribute, win->styles[style_Normal]);
    EXPECT_EQ(fake_screen_cell(0, 2).attribute, win->styles[style_Emphasized]);
    // Cells past the text are blanks in the default foreground over the buffer's own background,
    // not in any text style.
    EXPECT_EQ(fake_screen_cell(0, 10).attribute,
              attribute_from_colors(library_settings.fg, tb->background) | ' ');
}

TEST_F(TextbufRedraw, OnlyChangedRowsAreDrawn) {
    open();
    print("one\ntwo\nthree");
    windows_update();
    fake_screen().calls.clear();
    print(" more");
    windows_update();
    // Only the last line changed, so only row 2 is moved to; a further update with nothing pending
    // makes no screen call at all.
    EXPECT_EQ(rows_moved_to(), (std::vector<int32_t>{2}));
    EXPECT_EQ(screen_text(2), "three more");
    fake_screen().calls.clear();
    windows_update();
    EXPECT_TRUE(fake_screen().calls.empty());
}

TEST_F(TextbufRedraw, FewerLinesBlankTheRowsTheyLeave) {
    // Six columns wrap the fourteen characters into three one-word lines; removing the ten
    // characters from position 4 leaves four.
    open(6);
    print("aaaa bbbb cccc");
    windows_update();
    ASSERT_EQ(tb->line_count, 3);
    textbuf_replace(tb, nullptr, 0, 4, 10);  // "aaaa" is left
    windows_update();
    EXPECT_EQ(tb->line_count, 1);
    EXPECT_EQ(screen_text(0), "aaaa");
    EXPECT_EQ(screen_text(1), "");
    EXPECT_EQ(screen_text(2), "");
}

// Removing text from the last lines while the view shows the end pulls the
// view down: the rows above the change show other lines now.
TEST_F(TextbufRedraw, ViewPulledDownByFewerLinesIsDrawnWhole) {
    open(10, 3);
    print("l1\nl2\nl3\nl4\nabcdefghijklmno");
    windows_update();
    buffers_page(1);
    ASSERT_EQ(tb->line_count, 6);
    ASSERT_EQ(tb->top_line, 3);
    textbuf_replace(tb, nullptr, 0, 17, 10);  // "abcde" is left
    windows_update();
    ASSERT_EQ(tb->top_line, 2);
    EXPECT_EQ(screen_text(0), "l3");
    EXPECT_EQ(screen_text(1), "l4");
    EXPECT_EQ(screen_text(2), "abcde");
    EXPECT_EQ(tb->top_position, tb->lines[2].position);
}

// A replacement before text still waiting for its layout moves that text's
// end with it: nothing is laid out past the end of the text, nothing missed.
TEST_F(TextbufRedraw, ReplacingBeforePendingTextMovesItsEnd) {
    // Each case edits the already laid-out first line while the three lines printed second still
    // wait; at, n and old are the position, the count of new bytes taken from "xy", and the count
    // of bytes removed.
    struct { int32_t at, n, old; std::vector<std::string> rows; } cases[] = {
        {0, 0, 4, {"a", "b", "c", ""}},              // "abc\n" removed
        {1, 2, 0, {"axybc", "a", "b", "c", ""}},     // "xy" inserted
        {2, 1, 3, {"abx", "b", "c", ""}},            // "c\na" becomes "x"
    };
    for (const auto &c : cases) {
        open(20, 5);
        print("abc\n");
        windows_update();
        print("a\nb\nc");
        textbuf_replace(tb, reinterpret_cast<const unsigned char *>("xy"), c.n, c.at, c.old);
        EXPECT_LE(tb->changed_end, tb->length);
        windows_update();
        std::vector<std::string> rows;
        for (int32_t row = 0; row < int32_t(c.rows.size()); row++) rows.push_back(screen_text(row));
        EXPECT_EQ(rows, c.rows) << "at " << c.at;
    }
}

TEST_F(TextbufRedraw, BytesTheDisplayCannotShowTakeOneCell) {
    open();
    // Bytes 27 and 9 reach the screen as '?' while 0x0F is written as it is; the stored text keeps
    // each byte unchanged.
    const unsigned char typed[] = {'a', 27, 'b', 9, 'c', 0x0F};
    textbuf_replace(tb, typed, 6, 0, 0);
    windows_update();
    EXPECT_EQ(tb->text[1], 27);
    EXPECT_EQ(fake_screen_row_text(0).substr(0, 7), "a?b?c\x0F ");
}

TEST_F(TextbufRedraw, ClearLeavesOneEmptyLine) {
    open();
    print("one\ntwo\nthree");
    windows_update();
    glk_window_clear(win);
    windows_update();
    EXPECT_EQ(tb->line_count, 1);
    EXPECT_EQ(tb->lines[0].item_count, 0);
    for (int32_t row = 0; row < 5; row++) EXPECT_EQ(screen_text(row), "") << row;
    print("new");
    windows_update();
    EXPECT_EQ(screen_text(0), "new");
}

TEST_F(TextbufRedraw, NewHeightAloneLaysNothingOutNewWidthRewrapsAll) {
    open(20, 10);
    print("aaaa bbbb cccc");
    windows_update();
    // Only the height changes, so nothing is marked for layout; a new width marks the whole text,
    // and at ten columns the fourteen characters wrap into two lines.
    window_rearrange(win, window_box{0, 0, 20, 4});
    EXPECT_EQ(tb->changed_start, -1);
    window_rearrange(win, window_box{0, 0, 10, 4});
    EXPECT_EQ(tb->changed_start, 0);
    EXPECT_EQ(tb->changed_end, tb->length);
    windows_update();
    EXPECT_EQ(tb->line_count, 2);
}

TEST_F(TextbufRedraw, PagerStatusForEveryOptionCombination) {
    // Indexed by the option bits: 4 for more, 2 for the fraction, 1 for the percent; with none set
    // no status appears.
    const char *expected[8] = {
        nullptr, "[30%]", "[24/80]", "[24/80 30%]", "[MORE]", "[MORE 30%]", "[MORE 24/80]",
        "[MORE 24/80 30%]",
    };
    for (int options = 0; options < 8; options++) {
        open(20, 24);
        library_settings.more = options & 4 ? 1 : 0;
        library_settings.fraction = options & 2 ? 1 : 0;
        library_settings.percent = options & 1 ? 1 : 0;
        // Seventy-nine newlines make eighty lines, the last one empty, against twenty-four rows:
        // hence 24/80 and 30%.
        for (int i = 0; i < 79; i++) print("line\n");
        windows_update();
        ASSERT_EQ(tb->line_count, 80);
        if (expected[options]) {
            ASSERT_EQ(gMessages.size(), 1u) << options;
            EXPECT_EQ(gMessages[0], expected[options]);
            EXPECT_EQ(message_line.pager, 1);
        } else {
            EXPECT_TRUE(gMessages.empty());
        }
    }
    char text[64];
    pager_status(text, 1, 24, 80, 0, 0, 1);
    EXPECT_STREQ(text, "[31%]");
}

TEST_F(TextbufRedraw, PagerStatusGoesOnlyIfTheLineStillShowsIt) {
    // Five lines on three rows leave two off the screen, so the first update posts the status.
    open(20, 3);
    print("1\n2\n3\n4\n5");
    windows_update();
    ASSERT_EQ(gMessages, (std::vector<std::string>{"[MORE 3/5]"}));
    tb->top_line = 2;  // the reader paged to the end
    // With the end in view the redraw posts an empty message and clears the pager flag.
    textbuf_redraw_all(win);
    EXPECT_EQ(gMessages.back(), "");
    EXPECT_EQ(message_line.pager, 0);

    tb->top_line = 0;
    textbuf_redraw_all(win);
    // Another message replaces the status, so reaching the end afterwards must not post anything.
    message_set("a notice");
    tb->top_line = 2;
    size_t count = gMessages.size();
    textbuf_redraw_all(win);
    EXPECT_EQ(gMessages.size(), count);
}

}  // namespace
