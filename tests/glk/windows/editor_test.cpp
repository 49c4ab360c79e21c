// The text buffer line editor: typed keys to the line, the cursor, the cut
// buffer, the mark and the notices.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/glk/windows/input_fakes.h"

namespace {

class Editor : public InputTest {
protected:
    // Zero-filled, and request() hands over the whole 2048 bytes with no initial text.
    char buffer[2048] = {};

    void request() { glk_request_line_event(win, buffer, sizeof buffer, 0); }
    std::string cut() const {
        // Built with an explicit length, so zero bytes in the cut buffer stay in the string.
        return std::string(reinterpret_cast<const char *>(cut_buffer.bytes), size_t(cut_buffer.length));
    }
};

struct EditCase {
    // Each history line is entered through its own request before the case's keys are pressed.
    std::vector<std::string> history;  // lines entered before
    std::string keys;                  // "{N}" is key N
    std::string line;
    int32_t cursor;
    std::string cut;
    // Compared with mark.position >= 0, which is how the test reads an active mark.
    bool mark_active;
    std::vector<std::string> notices;
};

// Keys: 1 ^A, 2 ^B, 5 ^E, 6 ^F, 8 backspace, 11 ^K, 17 ^Q set_mark, 19 ^S
// buffer_save, 21 ^U, 23 ^W buffer_wipe, 24 ^X buffer_extract, 258 down,
// 259 up, 260 left, 261 right, 262 home, 269-272 macros, 289-292 set
// macros, 330 delete-char, 331 insert (overwrite), 358 end.
const EditCase kEditCases[] = {
    {{}, "abc{1}{330}", "bc", 0, "", false, {}},
    {{}, "abc{260}{260}{331}x", "axc", 2, "", false, {}},
    {{}, "abc{331}x", "abcx", 4, "", false, {}},
    {{}, "abcd{260}{260}{11}", "ab", 2, "cd", false, {}},
    {{}, "abcd{260}{260}{11}{24}", "abcd", 4, "cd", false, {}},
    {{}, "abcd{262}{17}{261}{261}{23}", "cd", 0, "ab", false, {"Mark set"}},
    {{}, "abcd{262}{17}{261}{261}{23}{23}", "cd", 0, "ab", false,
     {"Mark set", "The mark is not active"}},
    {{}, "abcd{262}{261}{17}{358}{19}", "abcd", 4, "bcd", false, {"Mark set"}},
    {{}, "abcdef{262}{261}{17}{261}{261}{261}{330}", "aef", 1, "", false, {"Mark set"}},
    {{}, "ab{17}{8}{19}", "a", 1, "", false, {"Mark set", "The mark is not active"}},
    {{}, "ab{17}{260}", "ab", 1, "", true, {"Mark set"}},
    {{}, "{8}{330}{11}", "", 0, "", false, {}},
    {{}, "ab{8}", "a", 1, "", false, {}},
    {{}, "ab{330}", "ab", 2, "", false, {}},
    {{}, "hello{260}{21}", "", 0, "", false, {}},
    {{}, "abc{2}{2}{6}{5}{1}", "abc", 0, "", false, {}},
    {{}, "look{262}{11}{290}", "", 0, "look", false, {"Macro set"}},
    {{}, "look{262}{11}{290}x{270}", "xlook", 5, "look", false, {"Macro set"}},
    {{}, "ab{17}{24}", "ab", 2, "", false, {"Mark set"}},
    {{"one", "two"}, "th{259}", "two", 3, "", false, {}},
    {{"one", "two"}, "th{259}{259}{259}", "one", 3, "", false, {}},
    {{"one", "two"}, "th{259}{259}{258}{258}", "th", 2, "", false, {}},
    {{"one", "two"}, "th{259}{259}{258}{258}{258}", "th", 2, "", false, {}},
    {{"one", "two"}, "th{259}x{258}{259}", "two", 3, "", false, {}},
};

TEST_F(Editor, KeySequences) {
    // Every case reopens the window and calls input_fakes_reset first, so each one starts from a
    // new window.
    for (const EditCase &c : kEditCases) {
        SCOPED_TRACE(c.keys);
        open();
        input_fakes_reset();
        for (const std::string &line : c.history) {
            request();
            press(line + "\n");
        }
        request();
        press(c.keys);
        EXPECT_EQ(typed(), c.line);
        EXPECT_EQ(cursor(), c.cursor);
        EXPECT_EQ(cut(), c.cut);
        EXPECT_EQ(mark.position >= 0, c.mark_active);
        EXPECT_EQ(notices(), c.notices);
    }
}

TEST_F(Editor, MarkInAnotherWindowIsNotActive) {
    open();
    winid_t other = glk_window_open(win, winmethod_Below | winmethod_Proportional, 50,
                                    wintype_TextBuffer, 0);
    char other_buffer[16];
    glk_request_line_event(other, other_buffer, sizeof other_buffer, 0);
    request();
    // The mark is set in win; after focus moves to the other window, ^S there reports the mark
    // inactive and copies nothing.
    press("abc{17}");
    focus_window = other;
    press("xyz{262}{19}");
    EXPECT_EQ(notices(), (std::vector<std::string>{"Mark set", "The mark is not active"}));
    EXPECT_EQ(cut_buffer.length, 0);
}

TEST_F(Editor, MarkFromAnEarlierLineRemovesOnlyTheCurrentLine) {
    open();
    request();
    // The mark goes at position 2 of the first line. In the second line the cursor sits at 2, and
    // delete-char removes only "xy", leaving "abc" in the scrollback.
    press("abc{260}{17}\n");
    request();
    press("xyz{260}{330}");
    EXPECT_EQ(typed(), "z");
    EXPECT_EQ(scrollback(), "abc\nz");
}

TEST_F(Editor, ClosingOrClearingTheMarkedBufferDeactivatesTheMark) {
    open();
    request();
    press("abc{17}\n");
    ASSERT_EQ(mark.buffer, tb);
    // Both clearing and closing the marked window must reset buffer and position.
    glk_window_clear(win);
    EXPECT_EQ(mark.buffer, nullptr);
    EXPECT_EQ(mark.position, -1);

    request();
    press("abc{17}");
    glk_window_close(win, nullptr);
    EXPECT_EQ(mark.buffer, nullptr);
    EXPECT_EQ(mark.position, -1);
}

TEST_F(Editor, CutBufferTakesTheFirst1024BytesAndNeverReadsPastTheText) {
    open();
    std::memset(buffer, 'q', 1100);
    buffer[0] = 'F';
    // The 1100 'q' bytes, starting with 'F', become initial text; Home, mark, End and ^W cut all
    // of it, but only the first 1024 bytes are kept.
    glk_request_line_event(win, buffer, sizeof buffer, 1100);
    press("{262}{17}{358}{23}");
    EXPECT_EQ(typed(), "");
    EXPECT_EQ(cut_buffer.length, 1024);
    EXPECT_EQ(cut_buffer.bytes[0], 'F');

    press("ab");
    // Asking for 100 bytes past the text still copies only the two typed ones.
    cut_buffer_copy(tb, tb->input_start, tb->length + 100);
    EXPECT_EQ(cut(), "ab");
}

TEST_F(Editor, MacrosKeepAZeroByte) {
    open();
    std::memcpy(buffer, "x\0y", 3);
    glk_request_line_event(win, buffer, sizeof buffer, 3);
    // Home and ^K cut "x\0y"; 289 makes it a macro, and 269 twice inserts it twice, six bytes in
    // all.
    press("{262}{11}{289}{269}{269}");
    EXPECT_EQ(typed(), std::string("x\0yx\0y", 6));
}

TEST_F(Editor, EditingKeysRedrawAtOnce) {
    open(20, 3);
    request();
    // After this first draw, the typed text and the backspace must show on row 0 with no further
    // update.
    windows_update();
    press("hi");
    EXPECT_EQ(screen_text(0), "hi");
    press("{8}");
    EXPECT_EQ(screen_text(0), "h");
}

}  // namespace
