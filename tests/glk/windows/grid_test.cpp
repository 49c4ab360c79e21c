// Text grid windows: output with the deferred wrap, cursor moves, drawing
// in runs, new sizes, and line input with the grid's editor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "glk/core/chars.h"
#include "glk/windows/editor.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/kinds.h"
#include "glk/windows/textgrid.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

// Each test calls open first, and open resets the fake screen, so no cells, cursor or request
// carry over from an earlier case. overwrite_mode is shared editor state, so it is cleared both on
// open and in TearDown to keep one test's setting out of the next.
class Grid : public WindowsTest {
protected:
    winid_t win = nullptr;
    // A grid filling a screen of `columns` x `rows + 1` (the last row is the
    // message line).
    void open(int32_t columns, int32_t rows) {
        // One extra screen row is asked for because the last row of the screen is the message
        // line, not part of the grid.
        windows_test_reset(columns, rows + 1);
        // With no window to split, the grid becomes the only window and fills the rows above the
        // message line.
        win = glk_window_open(nullptr, 0, 0, wintype_TextGrid, 0);
        ASSERT_NE(win, nullptr);
        // Making the grid the current stream is what lets print write into it through
        // glk_put_string.
        glk_set_window(win);
        overwrite_mode = 0;
    }
    textgrid_record *grid() const { return win->data.textgrid; }
    void print(const char *text) { glk_put_string(const_cast<char *>(text)); }
    // Cells carry no terminator, so exactly width bytes are copied; trailing blanks are part of
    // the result, and an empty row of a 10-column grid equals ten spaces.
    std::string row(int32_t r) const {
        const textgrid_line &line = grid()->rows[r];
        return std::string(reinterpret_cast<const char *>(line.characters), size_t(grid()->width));
    }
    // Returns the stored cursor as it is, not clamped, which is how the tests can see x = 10 after
    // a full row.
    std::pair<int32_t, int32_t> cursor() const { return {grid()->cursor_x, grid()->cursor_y}; }
    void type(const char *keys) {
        // Each byte goes through unsigned char so that Latin-1 bytes such as 0xE9 arrive as keys
        // 128..255 rather than as negative numbers.
        for (const char *k = keys; *k; k++) textgrid_insert_key(win, static_cast<unsigned char>(*k));
    }
    void TearDown() override {
        overwrite_mode = 0;
        WindowsTest::TearDown();
    }
};

// The wrap is deferred: after ten characters in ten columns the cursor rests at x = 10 on row 0,
// and only the next character moves to row 1.
TEST_F(Grid, FullRowWrapsAtTheNextCharacter) {
    open(10, 4);
    print("0123456789");
    EXPECT_EQ(cursor(), std::make_pair(10, 0));
    print("A");
    EXPECT_EQ(row(1), "A         ");
    EXPECT_EQ(cursor(), std::make_pair(1, 1));

    // The newline after the full row is counted apart from the pending wrap, so B goes two rows
    // down and row 1 stays blank.
    open(10, 4);
    print("0123456789\nB");  // the wrap and the break: two rows down
    EXPECT_EQ(row(1), std::string(10, ' '));
    EXPECT_EQ(row(2), "B         ");
}

TEST_F(Grid, OutputBelowTheLastRowIsDropped) {
    open(10, 3);
    // Row 3 lies past the last row of a 3-row grid.
    glk_window_move_cursor(win, 0, 3);
    print("lost");
    for (int r = 0; r < 3; r++) EXPECT_EQ(row(r), std::string(10, ' '));
    int32_t x, y;
    // textgrid_cursor reports a position clamped into the grid, here the last cell (9, 2), while
    // the stored cursor keeps its out-of-range value.
    textgrid_cursor(win, &x, &y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 2);
}

TEST_F(Grid, FarAndNegativeCursorMoves) {
    // Each coordinate is stored clamped to 32767, and row is where the Z must land, with -1
    // meaning it is dropped. For example, {40000, 1} stores x = 32767, which is past the 10
    // columns, so the deferred wrap puts Z at the start of row 2; {4, 2} is in range and Z lands
    // on row 2 at column 4.
    struct { glui32 x, y; int32_t stored_x, stored_y; int32_t row; } cases[] = {
        {0xFFFFFFFF, 0, 32767, 0, 1},          // the next character starts row 1
        {0, 0xFFFFFFFF, 0, 32767, -1},         // everything dropped
        {40000, 1, 32767, 1, 2},               // far right: no overflow in the wrap
        {0x7FFFFFFF, 0x7FFFFFFF, 32767, 32767, -1},
        {4, 2, 4, 2, 2},
    };
    for (const auto &c : cases) {
        open(10, 4);
        glk_window_move_cursor(win, c.x, c.y);
        EXPECT_EQ(cursor(), std::make_pair(c.stored_x, c.stored_y)) << c.x << "," << c.y;
        print("Z");
        for (int r = 0; r < 4; r++)
            EXPECT_EQ(row(r).find('Z') != std::string::npos, r == c.row) << c.x << "," << c.y << " row " << r;
    }
}

TEST_F(Grid, ChangedCellsAreDrawnInRunsOfOneAppearance) {
    open(20, 3);
    // Emphasized is given its own attribute so that "ab", "cd" and "ef" form three runs of
    // differing appearance.
    win->styles[style_Emphasized] = 0x22000000;
    print("ab");
    glk_set_style(style_Emphasized);
    print("cd");
    glk_set_style(style_Normal);
    print("ef");
    // Clearing the log first means only the calls made by this update are counted.
    fake_screen().calls.clear();
    textgrid_update(win);
    int sets = 0, moves = 0;
    for (const auto &call : fake_screen().calls) {
        // rfind with position 0 is a prefix test on each logged call name.
        sets += call.rfind("screen_attr_set", 0) == 0;
        moves += call.rfind("screen_move", 0) == 0;
    }
    // All six changed cells sit on one row and are contiguous, so a single move places the whole
    // row.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(sets, 3 + 1);  // three runs, then the grid's fill attribute
    EXPECT_EQ(screen_text(0), "abcdef");
    EXPECT_EQ(fake_screen_cell(0, 2).attribute, 0x22000000u);
    EXPECT_EQ(fake_screen_cell(0, 4).attribute, win->styles[style_Normal]);

    // Drawn cells are clean: a second update draws nothing.
    fake_screen().calls.clear();
    textgrid_update(win);
    EXPECT_FALSE(fake_screen_called("screen_put_char"));
}

// Cells outside a smaller grid are kept, not discarded: "hello" and "far" (row 3, columns 7 to 9)
// survive a shrink to 4 x 2 and reappear when the grid grows to 30 x 6.
TEST_F(Grid, NewSizesKeepTheCellsAndDrawOnlyInsideTheGrid) {
    open(10, 4);
    glk_window_move_cursor(win, 0, 0);
    print("hello");
    glk_window_move_cursor(win, 7, 3);
    print("far");
    window_box whole = win->box;
    fake_screen_reset(30, 7);  // room on the screen for the larger sizes below
    // After this shrink, row 3 and columns 4 and up lie outside the grid.
    textgrid_rearrange(win, window_box{0, 0, 4, 2});
    EXPECT_EQ(grid()->width, 4);
    textgrid_update(win);  // the cells outside the smaller grid stay off the screen
    EXPECT_EQ(screen_text(0), "hell");
    EXPECT_EQ(screen_text(3), "");
    // Growing the grid adds blank cells around the kept ones, so the new row 5 holds only spaces.
    textgrid_rearrange(win, window_box{0, 0, 30, 6});
    EXPECT_EQ(row(0).substr(0, 10), "hello     ");
    EXPECT_EQ(row(3).substr(0, 10), "       far");
    EXPECT_EQ(row(5), std::string(30, ' '));

    // Input at the far end of a grown row and of a new row.
    for (int32_t r : {3, 5}) {
        // Column 25 of 30 leaves five cells, so input_maximum is 5 even though the buffer holds
        // 40, and of ten typed keys only "01234" is kept. Row 3 is a grown row and row 5 a new
        // one.
        glk_window_move_cursor(win, 25, glui32(r));
        char line[40];
        glk_request_line_event(win, line, sizeof line, 0);
        EXPECT_EQ(grid()->input_maximum, 5);
        type("0123456789");
        textgrid_accept_line(win, 0);
        EXPECT_EQ(row(r).substr(20), "     01234");
    }
    textgrid_rearrange(win, whole);
}

TEST_F(Grid, PendingInputOfAShrunkGridIsNotDrawnOutside) {
    open(20, 3);
    // The input starts at column 12, which the shrink to 10 columns leaves outside the grid.
    glk_window_move_cursor(win, 12, 1);
    char line[20];
    glk_request_line_event(win, line, sizeof line, 0);
    textgrid_rearrange(win, window_box{0, 0, 10, 2});
    // The keys are still counted in input_length, but the row is not drawn beyond the grid's edge.
    type("abc");
    EXPECT_EQ(screen_text(1), "");
    EXPECT_EQ(grid()->input_length, 3);
}

TEST_F(Grid, LineInputStopsAtTheRowsEnd) {
    open(20, 3);
    // Starting at column 5 of 20 leaves 15 cells, so input_maximum is width − x = 15, below the
    // 40-byte buffer, and typing stops at "o".
    glk_window_move_cursor(win, 5, 0);
    char line[40];
    glk_request_line_event(win, line, sizeof line, 0);
    EXPECT_EQ(grid()->input_maximum, 15);
    type("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(screen_text(0), "     abcdefghijklmno");  // drawn as typed
    textgrid_accept_line(win, 0);
    EXPECT_EQ(gEvent.type, glui32(evtype_LineInput));
    EXPECT_EQ(gEvent.val1, 15u);
    EXPECT_EQ(std::string(line, 15), "abcdefghijklmno");
    // After the line is accepted, the cursor moves to the start of the next row and the window
    // style returns to Normal.
    EXPECT_EQ(cursor(), std::make_pair(0, 1));
    EXPECT_EQ(row(0), "     abcdefghijklmno");  // the typed text stays
    EXPECT_EQ(win->style, glui32(style_Normal));
    EXPECT_EQ(win->line_request, 0u);
}

TEST_F(Grid, InitialTextIsShownInTheInputStyleAndReturnedAsItIs) {
    open(20, 3);
    glk_set_style(style_Header);
    char line[10] = "abc";
    // The three initial bytes are drawn in kGridInputStyle, not in the Header style set just
    // before, and the cursor is placed after them.
    glk_request_line_event(win, line, sizeof line, 3);
    EXPECT_EQ(row(0).substr(0, 4), "abc ");
    for (int i = 0; i < 3; i++) EXPECT_EQ(grid()->rows[0].attributes[i], kGridInputStyle);
    EXPECT_EQ(cursor(), std::make_pair(3, 0));
    // The buffer is overwritten before the line is accepted, so the "abc" it holds afterwards was
    // written back from the grid cells.
    std::memset(line, 'x', sizeof line);
    textgrid_accept_line(win, 0);
    EXPECT_EQ(gEvent.val1, 3u);
    EXPECT_EQ(std::string(line, 3), "abc");
    // The style that was in force before the request, Header, is restored after it.
    EXPECT_EQ(win->style, glui32(style_Header));
}

// With -latin off typed and initial text is kept in display codes and
// handed back in Latin-1.
TEST_F(Grid, LatinCharactersAreKeptInDisplayCodesAndReturnedAsLatin1) {
    open(20, 3);
    // The table is indexed by byte − 0xA0 and so covers 0xA0..0xFF; only é has a nonzero display
    // code.
    unsigned char map[96] = {};
    map[0xE9 - 0xA0] = 0x82;  // e acute on a code-page display; nothing else
    char_tables_build(0, map);
    char line[10] = "\xE9";
    glk_request_line_event(win, line, sizeof line, 1);
    textgrid_insert_key(win, 0xE9);
    textgrid_insert_key(win, 0xA4);  // no display code: cannot be typed
    // The initial é and the typed é are both stored as 0x82, and 0xA4 adds no cell.
    EXPECT_EQ(row(0).substr(0, 3), "\x82\x82 ");
    textgrid_accept_line(win, 0);
    EXPECT_EQ(std::string(line, gEvent.val1), "\xE9\xE9");
}

// Cancelling fills the caller's record with the length typed so far (2) and the typed bytes, but
// queues no event.
TEST_F(Grid, CancelWritesTheEventRecordAndStoresNone) {
    open(20, 3);
    char line[10];
    glk_request_line_event(win, line, sizeof line, 0);
    type("hi");
    event_t event{};
    glk_cancel_line_event(win, &event);
    EXPECT_EQ(event.type, glui32(evtype_LineInput));
    EXPECT_EQ(event.win, win);
    EXPECT_EQ(event.val1, 2u);
    EXPECT_FALSE(event_stored());
    EXPECT_EQ(std::string(line, 2), "hi");
}

TEST_F(Grid, EditingCommands) {
    // Every case types "hello", steps the cursor back to column 3, applies one edit, and then
    // checks that the cells, the input length, the input cursor, the grid cursor and the screen
    // all agree.
    struct { const char *name; void (*edit)(window_record *); const char *input; int32_t cursor; } cases[] = {
        {"delete_backward", [](window_record *w) { textgrid_delete(w, 11); }, "helo", 2},
        {"delete_forward", [](window_record *w) { textgrid_delete(w, 12); }, "helo", 3},
        {"undo_input", [](window_record *w) { textgrid_delete(w, 13); }, "", 0},
        {"kill_line", [](window_record *w) { textgrid_delete(w, 14); }, "hel", 3},
        {"begin_line, insert", [](window_record *w) { textgrid_move(w, 5); textgrid_insert_key(w, '>'); },
         ">hello", 1},
        {"end_line, insert", [](window_record *w) { textgrid_move(w, 6); textgrid_insert_key(w, '!'); },
         "hello!", 6},
        {"right at the end", [](window_record *w) { textgrid_move(w, 6); textgrid_move(w, 2); },
         "hello", 5},
    };
    for (const auto &c : cases) {
        open(20, 3);
        // The cut buffer is primed with "keep" so the last check can show that none of these edits
        // replace its contents.
        std::memcpy(cut_buffer.bytes, "keep", 4);
        cut_buffer.length = 4;
        char line[20];
        glk_request_line_event(win, line, sizeof line, 0);
        type("hello");
        // Two moves from the end at 5 leave the cursor at 3.
        textgrid_move(win, 1);
        textgrid_move(win, 1);  // between "hel" and "lo"
        c.edit(win);
        std::string input = c.input;
        EXPECT_EQ(row(0), input + std::string(size_t(20) - input.size(), ' ')) << c.name;
        EXPECT_EQ(grid()->input_length, int32_t(input.size())) << c.name;
        EXPECT_EQ(grid()->input_cursor, c.cursor) << c.name;
        EXPECT_EQ(cursor(), std::make_pair(c.cursor, 0)) << c.name;
        EXPECT_EQ(screen_text(0), input) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(cut_buffer.bytes), size_t(cut_buffer.length)), "keep")
            << c.name;
    }
}

TEST_F(Grid, OverwriteModeReplacesTheCharacterUnderTheCursor) {
    open(20, 3);
    char line[20] = "abc";
    glk_request_line_event(win, line, sizeof line, 3);
    // overwrite_mode is set after the request. As "XYc" shows, the move takes the cursor to 0, and
    // X and Y replace a and b without lengthening the input.
    overwrite_mode = 1;
    textgrid_move(win, 5);
    type("XY");
    EXPECT_EQ(row(0).substr(0, 4), "XYc ");
    EXPECT_EQ(grid()->input_length, 3);
}

TEST_F(Grid, LineInputWithTheCursorOutsideTheGridTakesNothing) {
    // Every position is outside the 10 x 4 grid: at the right edge, past it, below the last row,
    // or far off in both directions.
    struct { glui32 x, y; } cases[] = {{10, 0}, {14, 1}, {0, 4}, {32767, 32767}};
    for (const auto &c : cases) {
        open(10, 4);
        glk_window_move_cursor(win, 2, 2);
        print("kept");
        glk_window_move_cursor(win, c.x, c.y);
        char line[20];
        glk_request_line_event(win, line, sizeof line, 0);
        // With no cell to type into, the maximum is 0, typed keys are dropped, the accepted line
        // is empty, and "kept" is left untouched.
        EXPECT_EQ(grid()->input_maximum, 0) << c.x << "," << c.y;
        type("abc");
        textgrid_accept_line(win, 0);
        EXPECT_EQ(gEvent.val1, 0u);
        for (int r = 0; r < 4; r++)
            EXPECT_EQ(row(r), r == 2 ? "  kept    " : std::string(10, ' ')) << c.x << "," << c.y;
    }
}

TEST_F(Grid, KeysOutsideTheByteRangeAreRefused) {
    open(10, 2);
    char line[10];
    glk_request_line_event(win, line, sizeof line, 0);
    // Negative keys and keys above 255 are refused, so nothing is typed or drawn.
    for (int32_t key : {-1, -255, 256, 0xFFFF}) textgrid_insert_key(win, key);
    EXPECT_EQ(grid()->input_length, 0);
    EXPECT_EQ(row(0), std::string(10, ' '));
}

// Control bytes can reach the cells only as typed or initial line text;
// each one draws as one cell, never through the driver's control handling
// (a line break there would carry the rest of the row into the next one).
TEST_F(Grid, ControlBytesInTheLineAreDrawnAsOneCellEach) {
    open(10, 3);
    char line[10] = {'a', '\n', 'b', '\0', '\t', 'c'};
    glk_request_line_event(win, line, sizeof line, 6);
    // Key 7 becomes a seventh cell after the six initial bytes, which include a newline, a zero
    // byte and a tab.
    textgrid_insert_key(win, 7);
    textgrid_update(win);
    EXPECT_EQ(screen_text(0), "a?b??c?");
    // Row 1 stays empty, so the newline in the cells did not break the row when it was drawn.
    EXPECT_EQ(screen_text(1), "");
    // The streamed message is evaluated only when the check fails, which is when violations is
    // non-empty, so front() is never called on an empty vector.
    EXPECT_TRUE(fake_screen().violations.empty()) << fake_screen().violations.front();
    textgrid_accept_line(win, 0);
    EXPECT_EQ(gEvent.val1, 7u);
    EXPECT_EQ(std::string(line, 7), std::string("a\nb\0\tc\a", 7));  // the cells keep the bytes
}

TEST_F(Grid, ClearBlanksTheGridAndHomesTheCursor) {
    open(10, 2);
    glk_set_style(style_Emphasized);
    // The twelve characters wrap, so "ab" lands on row 1 and the clear has to blank both rows.
    print("0123456789ab");
    glk_window_clear(win);
    EXPECT_EQ(row(0), std::string(10, ' '));
    EXPECT_EQ(row(1), std::string(10, ' '));
    // Clearing also resets the cells' attribute to 0, not only their characters.
    EXPECT_EQ(grid()->rows[0].attributes[0], 0);
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
}

}  // namespace
