// The pager, scrolling and trimming of text buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glk/windows/pager.h"
#include "tests/glk/windows/input_fakes.h"

namespace {

// Fixture over InputTest; win, tb, open, print, press, screen_text and the message list all come
// from the base, and tb is the text buffer record of win.
class Pager : public InputTest {
protected:
    // Lines "line 0" ... joined by newlines, no newline after the last.
    void print_lines(int from, int to) {
        for (int i = from; i < to; i++) print((i > 0 ? "\n" : "") + std::string("line ") + std::to_string(i));
    }
    // What glk_select does before it reads keys.
    void select_start() {
        // The layout comes first so that the pager works on the current line counts;
        // buffers_page(1), used elsewhere, instead leaves everything counted as read.
        windows_update();
        buffers_page(0);
    }
    // Falls back to "(none)" so that an empty message list fails the comparison readably instead
    // of calling back() on an empty vector.
    std::string last_message() const { return gMessages.empty() ? "(none)" : gMessages.back(); }
};

TEST_F(Pager, HundredLinesInTwentyFiveRowsPageByPage) {
    open(40, 25);
    glk_request_char_event(win);
    print_lines(0, 100);
    select_start();
    EXPECT_EQ(screen_text(0), "line 0");
    EXPECT_EQ(screen_text(24), "line 24");
    EXPECT_EQ(last_message(), "[MORE 25/100]");
    for (int page = 1; page <= 3; page++) {
        press("x");
        EXPECT_FALSE(event_stored()) << "the key is used up by the pager";
        EXPECT_EQ(screen_text(0), "line " + std::to_string(25 * page));
    }
    EXPECT_EQ(screen_text(24), "line 99");
    // Once the last page is shown, every line counts as seen, so the next key is no longer a page
    // turn.
    EXPECT_EQ(tb->seen_line, tb->line_count);
    press("x");
    // With nothing left unseen, the key reaches the pending char request as an event.
    EXPECT_EQ(gEvent.type, glui32(evtype_CharInput));
    EXPECT_EQ(gEvent.val1, glui32('x'));
}

// Ten new lines after 30 read ones are fewer than a page, so the view jumps to the end (top 40 -
// 25 = 15) with nothing left unseen and no pager status.
TEST_F(Pager, FewNewLinesAfterEverythingWasSeenShowTheEndAtOnce) {
    open(40, 25);
    print_lines(0, 30);
    windows_update();
    buffers_page(1);
    print("\nmore 0\nmore 1\nmore 2\nmore 3\nmore 4\nmore 5\nmore 6\nmore 7\nmore 8\nmore 9");
    gMessages.clear();
    select_start();
    EXPECT_EQ(tb->top_line, tb->line_count - 25);
    EXPECT_EQ(screen_text(24), "more 9");
    EXPECT_EQ(tb->seen_line, tb->line_count);
    EXPECT_FALSE(textbuf_has_unseen(tb));
    EXPECT_EQ(message_line.pager, 0) << "no status is left on the message line";
}

// Sixty new lines after 30 read ones are more than a page, so paging starts again: the seen mark
// is 29, and the page's top is 28, one line above it.
TEST_F(Pager, ManyNewLinesStartAPageWithTheLastLineRead) {
    open(40, 25);
    print_lines(0, 30);
    windows_update();
    buffers_page(1);
    print_lines(30, 90);
    windows_update();
    // Relaying the last line read moves the seen mark to it.
    int32_t seen = tb->seen_line;
    EXPECT_EQ(seen, 29);
    buffers_page(0);
    EXPECT_EQ(tb->top_line, seen - 1);
    EXPECT_EQ(screen_text(0), "line 28");
    EXPECT_EQ(screen_text(1), "line 29");
    EXPECT_TRUE(textbuf_has_unseen(tb));
}

// With all 60 lines seen the top is 35; the key {339} moves it back 25 rows to 10 and shows the
// status, but a typed key goes to the line request and brings the view back to the end.
TEST_F(Pager, ScrollingBackAfterEverythingWasSeenShowsStatusButTypingGoesToTheLine) {
    open(40, 25);
    print_lines(0, 60);
    windows_update();
    buffers_page(1);
    char buffer[32];
    glk_request_line_event(win, buffer, sizeof buffer, 0);
    press("{339}");
    EXPECT_EQ(tb->top_line, 35 - 25);
    EXPECT_EQ(last_message(), "[MORE 35/60]");
    press("a");
    EXPECT_EQ(typed(), "a");
    EXPECT_EQ(tb->top_line, tb->line_count - 25);
}

// The codes run in order on one buffer of 60 lines whose top starts at 35, the end. 8, 10 and 4
// leave it at 35, 9 moves it back 25 rows to 10, 3 moves it back one row to 9, 7 goes to 0, 9 and
// 3 stay at 0, 4 moves it on to 1, 10 moves it on to 26, and 10 again stops at 35.
TEST_F(Pager, ScrollCodesClampAtBothEnds) {
    open(40, 25);
    print_lines(0, 60);
    windows_update();
    buffers_page(1);
    // Each expected top is the state after applying its code to the state the previous case left.
    struct Case {
        int32_t code;
        int32_t top;
    };
    for (Case c : {Case{8, 35}, Case{10, 35}, Case{4, 35}, Case{9, 10}, Case{3, 9}, Case{7, 0},
                   Case{9, 0}, Case{3, 0}, Case{4, 1}, Case{10, 26}, Case{10, 35}}) {
        textbuf_scroll(win, c.code);
        EXPECT_EQ(tb->top_line, c.top) << "code " << c.code;
    }
}

TEST_F(Pager, BufferWithoutRowsCountsAsFullySeen) {
    open(40, 10);
    // A fixed size of 0 gives this window no rows, which the ASSERT below confirms.
    winid_t hidden = glk_window_open(win, winmethod_Above | winmethod_Fixed, 0,
                                     wintype_TextBuffer, 0);
    ASSERT_EQ(hidden->data.textbuf->height, 0);
    // The cast is needed because glk_put_string_stream takes a non-const char pointer.
    glk_put_string_stream(hidden->stream, const_cast<char *>("one\ntwo\nthree\nfour"));
    select_start();
    EXPECT_FALSE(textbuf_has_unseen(hidden->data.textbuf));
    // A key for a buffer with no rows is not taken as a page turn; it becomes a char event for
    // that window.
    glk_request_char_event(hidden);
    focus_window = hidden;
    press("k");
    EXPECT_EQ(gEvent.type, glui32(evtype_CharInput));
    EXPECT_EQ(gEvent.win, hidden);
}

// A width change wraps the text again: the view and the seen mark stay at
// their places in the text, so nothing already read is paged again.
class Rewrap : public Pager {
protected:
    // Lines "line 000 ...." of 28 characters: one row at width 40, two at 20.
    void print_long_lines(int count) {
        // Each line is at most a newline, 28 characters and the terminator, 30 bytes, which fits
        // in 40.
        char line[40];
        for (int i = 0; i < count; i++) {
            std::snprintf(line, sizeof line, "%sline %03d %s", i > 0 ? "\n" : "", i,
                          std::string(19, '.').c_str());
            print(line);
        }
    }
    // Halves the buffer's width with a window beside it; `back` closes it.
    void narrow() {
        // A proportional 50 window on the right takes half of the 40 columns; the ASSERT fails the
        // test but returns only from this helper.
        beside = glk_window_open(win, winmethod_Right | winmethod_Proportional, 50,
                                 wintype_Blank, 0);
        ASSERT_EQ(tb->width, 20);
    }
    void widen() {
        glk_window_close(beside, nullptr);
        ASSERT_EQ(tb->width, 40);
    }
    // The first 8 characters name the text line that a row belongs to, whichever half of it the
    // row shows.
    std::string top_text() const { return screen_text(0).substr(0, 8); }
    std::string second_text() const { return screen_text(1).substr(0, 8); }
    winid_t beside = nullptr;
};

TEST_F(Rewrap, EverythingSeenStaysSeenWithTheEndInView) {
    open(40, 10);
    print_long_lines(60);
    select_start();
    buffers_page(1);
    for (int step = 0; step < 2; step++) {
        if (step == 0) narrow();
        else widen();
        select_start();
        EXPECT_FALSE(textbuf_has_unseen(tb)) << step;
        EXPECT_EQ(tb->top_line, tb->line_count - 10) << step;
        EXPECT_EQ(screen_text(9).substr(0, 8), step == 0 ? "........" : "line 059") << step;
    }
}

// Each page starts a row above the last row read, which at width 20 is the
// second half of a line.
TEST_F(Rewrap, ThePageBeingReadStaysAndPagingGoesOnFromIt) {
    open(40, 10);
    glk_request_char_event(win);
    print_long_lines(60);
    select_start();
    press("x");
    ASSERT_EQ(top_text(), "line 010");
    narrow();
    select_start();
    EXPECT_TRUE(textbuf_has_unseen(tb));
    EXPECT_EQ(second_text(), "line 010");
    press("x");   // ten rows of two each: five lines on
    EXPECT_EQ(second_text(), "line 015");
    widen();
    select_start();
    EXPECT_EQ(second_text(), "line 014");
    press("x");
    EXPECT_EQ(second_text(), "line 024");
    EXPECT_FALSE(event_stored()) << "the keys were page turns";
}

TEST_F(Rewrap, AViewScrolledBackStaysAndNothingIsPaged) {
    open(40, 10);
    print_long_lines(60);
    select_start();
    buffers_page(1);
    textbuf_scroll(win, edit_to_top);
    textbuf_scroll(win, edit_later);
    ASSERT_EQ(top_text(), "line 001");
    narrow();
    select_start();
    EXPECT_EQ(top_text(), "line 001");
    EXPECT_FALSE(textbuf_has_unseen(tb));
}

// Thirty lines printed after the last read but before the narrowing are still unseen after the
// rewrap.
TEST_F(Rewrap, OutputPrintedBeforeTheRewrapIsStillPaged) {
    open(40, 10);
    print_long_lines(20);
    select_start();
    buffers_page(1);
    for (int i = 0; i < 30; i++) print("\nnew " + std::to_string(i));
    narrow();
    select_start();
    EXPECT_TRUE(textbuf_has_unseen(tb));
    // The page starts with the last line read, here in two rows.
    EXPECT_EQ(top_text(), "line 019");
    EXPECT_EQ(screen_text(2).substr(0, 6), "new 0 ");
}

// Lines of ten bytes each ("line 0000\n" ...).
std::string ten_byte_lines(int count) {
    // Line i starts at byte 10 * i, so 600 lines are exactly 6000 bytes; the fixed width holds
    // only up to 10000 lines.
    std::string text;
    char line[32];
    for (int i = 0; i < count; i++) {
        std::snprintf(line, sizeof line, "line %04d\n", i);
        text += line;
    }
    return text;
}

TEST_F(Pager, TrimStartsAt6001BytesAtTheLineHoldingPosition1001) {
    open(40, 10);
    print(ten_byte_lines(600));
    windows_update();
    buffers_page(1);
    textbuf_trim(win);
    EXPECT_EQ(tb->length, 6000) << "6000 bytes are kept";
    print("y");
    windows_update();
    // Picture records: one placed before the cut, one after it.
    for (int32_t position : {5500, 500}) {
        // Each record is pushed onto the front of the list, so the picture at 500 ends up first,
        // before the one at 5500.
        auto *image = static_cast<textbuf_image *>(std::calloc(1, sizeof(textbuf_image)));
        image->position = position;
        image->next = tb->pictures;
        tb->pictures = image;
    }
    int32_t lines_before = tb->line_count;
    textbuf_trim(win);
    ASSERT_NE(tb->pictures, nullptr);
    EXPECT_EQ(tb->pictures->position, 4500);
    EXPECT_EQ(tb->pictures->next, nullptr);
    // The cut is 1000 bytes: 6001 - 1000 = 5001.
    EXPECT_EQ(tb->length, 5001);
    EXPECT_EQ(scrollback().substr(0, 10), "line 0100\n");
    EXPECT_EQ(tb->line_count, lines_before - 100);
    EXPECT_EQ(tb->lines[0].position, 0);
    EXPECT_EQ(tb->lines[1].position, 10);
    EXPECT_EQ(tb->top_line, tb->line_count - 10);
    windows_update();
    EXPECT_EQ(screen_text(9), "y");
}

// A story that prints for ever without waiting keeps its text bounded: cut
// at a paragraph when it prints lines, and within the paragraph when one
// paragraph holds it all; the next update shows the newest text.
TEST_F(Pager, PrintingWithoutWaitingKeepsTheTextBounded) {
    // Three shapes of output: 6554 ten-byte lines (65540 bytes), one 65536-byte word with no place
    // to break, and 65536 spaces.
    const std::pair<const char *, std::string> shapes[] = {
        {"lines", ten_byte_lines(6554)},
        {"one word", std::string(65536, 'w')},
        {"spaces", std::string(65536, ' ')},
    };
    for (const auto &[what, chunk] : shapes) {
        open(40, 10);
        int32_t longest = 0;
        // The sum is kept in 64 bits so that doubling kTextbufOvergrown cannot overflow a 32-bit
        // int.
        for (int64_t printed = 0; printed < 2 * int64_t(kTextbufOvergrown); printed += chunk.size()) {
            print(chunk);
            // The length is sampled after every chunk with no update in between, so this checks
            // trimming that happens during printing.
            longest = std::max(longest, tb->length);
        }
        print("\nthe end");
        EXPECT_LE(longest, kTextbufOvergrown) << what;
        EXPECT_LE(tb->capacity, 2 * kTextbufOvergrown) << what;
        windows_update();
        buffers_page(1);
        int32_t last = 9;
        while (last > 0 && screen_text(last).empty()) last--;
        EXPECT_EQ(screen_text(last), "the end") << what;
    }
}

// 300 lines make 3000 bytes of text, followed by a line request prefilled with 7000 bytes with 'M'
// at index 3; the keys leave the mark at 3003, byte 3 of the typed line.
TEST_F(Pager, TrimNeverCutsTheTypedLineAndMovesTheMarkWithTheText) {
    open(40, 10);
    print(ten_byte_lines(300));
    // Static storage keeps the 7000-byte buffer off the stack.
    static char buffer[7000];
    std::memset(buffer, 'z', sizeof buffer);
    buffer[3] = 'M';
    glk_request_line_event(win, buffer, sizeof buffer, sizeof buffer);
    windows_update();
    buffers_page(1);
    press("{262}{261}{261}{261}{17}");
    ASSERT_EQ(mark.position, 3003);
    textbuf_trim(win);
    // Trimming removes the 3000 bytes before the typed line but never any of the line itself, so
    // the 7000 bytes stay even though they are the whole buffer.
    EXPECT_EQ(tb->input_start, 0);
    EXPECT_EQ(tb->length, 7000);
    EXPECT_EQ(typed(), std::string(buffer, sizeof buffer));
    EXPECT_EQ(tb->runs[0].style, 8);
    // The mark and cursor move back with the text by 3000, still on 'M'.
    EXPECT_EQ(mark.position, 3);
    EXPECT_EQ(tb->text[mark.position], 'M');
    EXPECT_EQ(cursor(), 3);
}

}  // namespace
