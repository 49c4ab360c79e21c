// The message line and the prompts on the fake screen: cutting, reverse
// video, the message line switched off, the key prompt and the line
// editor's keys.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/settings.h"
#include "tests/glk/core/events_fakes.h"
#include "tests/support/fake_screen.h"

namespace {

// Fixture that resets the event fakes and can snapshot the fake screen at the first key a prompt
// reads.
class MessageLine : public ::testing::Test {
protected:
    void SetUp() override { event_fakes_reset(); }
    // The screen as it was when the prompt read its first key.
    std::vector<std::string> rows_at_key;
    std::vector<fake_cell> cells_at_key;
    // Only the first key read is recorded, because the prompt may redraw the row after it gets a
    // key.
    void snapshot_at_first_key() {
        fake_screen().on_key_get = [this] {
            if (!rows_at_key.empty()) return;
            for (int32_t r = 0; r < fake_screen().rows; r++)
                rows_at_key.push_back(fake_screen_row_text(r));
            cells_at_key = fake_screen().cells;
        };
    }
    // Assumes 80-column rows, and is valid only after snapshot_at_first_key has filled
    // cells_at_key.
    bool reverse_at(int32_t row, int32_t column) {
        return (cells_at_key[size_t(row * 80 + column)].attribute & attribute_reverse) != 0;
    }
};

// A 100-character message fills row 24 as two blanks, 77 characters (2+77 = 79 columns) and one
// blank; only columns 2 to 78 are in reverse video.
TEST_F(MessageLine, LongMessageIsCutAfterTwoBlanksInReverseVideo) {
    std::string text;
    for (int i = 0; i < 100; i++) text += char('a' + i % 26);
    message_set(text.c_str());
    std::string row = fake_screen_row_text(24);
    EXPECT_EQ(row.substr(0, 2), "  ");
    EXPECT_EQ(row.substr(2, 77), text.substr(0, 77));
    EXPECT_EQ(row[79], ' ');
    EXPECT_EQ(fake_screen_cell(24, 1).attribute & attribute_reverse, 0u);
    EXPECT_NE(fake_screen_cell(24, 2).attribute & attribute_reverse, 0u);
    EXPECT_NE(fake_screen_cell(24, 78).attribute & attribute_reverse, 0u);
    EXPECT_EQ(fake_screen_cell(24, 79).attribute & attribute_reverse, 0u);
    EXPECT_TRUE(fake_screen().violations.empty());

    message_set("short");  // a shorter message clears the rest of the row
    EXPECT_EQ(fake_screen_row_text(24), "  short" + std::string(73, ' '));
    // A null message leaves the row fully blank.
    message_set(nullptr);
    EXPECT_EQ(fake_screen_row_text(24), std::string(80, ' '));
}

TEST_F(MessageLine, FlagsAndLibraryErrors) {
    message_line.pager = 1;
    // A notice sets the notice flag and clears the pager flag.
    message_notice("Macro set");
    EXPECT_EQ(message_line.notice, 1);
    EXPECT_EQ(message_line.pager, 0);
    message_clear_notice();
    EXPECT_EQ(message_line.length, 0u);
    EXPECT_EQ(message_line.notice, 0);

    library_error("fileref_destroy: invalid ref");
    EXPECT_EQ(fake_screen_row_text(24).substr(0, 49),
              "  Glk library error: fileref_destroy: invalid ref");
    message_clear_notice();  // an error report is not a notice
    // The length is 47, the length of "Glk library error: fileref_destroy: invalid ref", the text
    // after the two leading blanks; clearing a notice leaves this line alone.
    EXPECT_EQ(message_line.length, 47u);
}

TEST_F(MessageLine, SilentWithTheMessageLineOff) {
    library_settings.ml = 0;
    // With the message line off and the windows reaching row 25, no drawing is expected.
    event_fakes().area.bottom = 25;
    fake_screen().calls.clear();
    library_error("window_clear: invalid ref");
    message_notice("Macro set");
    message_draw();
    EXPECT_TRUE(fake_screen().calls.empty());
    EXPECT_EQ(message_line.notice, 1) << "the flag is kept even when nothing shows";
}

// Zero keys are skipped. The 20-character prompt sits in reverse video at columns 1 to 20, and the
// rest of the 80 columns are padded. Afterwards the row and the message are empty, and
// buffers_page 1 has been called.
TEST_F(MessageLine, KeyPromptInReverseFromColumnOne) {
    message_set("old message");
    snapshot_at_first_key();
    fake_screen_push_key(0);
    fake_screen_push_key(0xFFFF);
    EXPECT_EQ(prompt_key("Hit any key to exit.", 1), 0xFFFF) << "the first non-zero key";
    ASSERT_FALSE(rows_at_key.empty());
    EXPECT_EQ(rows_at_key[24], " Hit any key to exit." + std::string(59, ' '));
    EXPECT_FALSE(reverse_at(24, 0));
    EXPECT_TRUE(reverse_at(24, 1));
    EXPECT_TRUE(reverse_at(24, 20));
    EXPECT_FALSE(reverse_at(24, 21));
    EXPECT_EQ(fake_screen().row, 24);
    EXPECT_EQ(fake_screen_row_text(24), std::string(80, ' ')) << "the line is emptied after";
    EXPECT_EQ(message_line.length, 0u);
    EXPECT_TRUE(fake_screen_called("buffers_page 1"));
}

TEST_F(MessageLine, PromptsBorrowTheLastWindowRowWithTheMessageLineOff) {
    // With the message line off, the prompt is drawn on row 24 without reverse video, and the
    // windows redraw that row when the prompt ends.
    library_settings.ml = 0;
    event_fakes().area.bottom = 25;
    snapshot_at_first_key();
    fake_screen_push_key('y');
    EXPECT_EQ(prompt_key("Overwrite? ", 0), 'y');
    EXPECT_EQ(rows_at_key[24].substr(0, 12), " Overwrite? ");
    EXPECT_FALSE(reverse_at(24, 1));
    EXPECT_EQ(fake_screen_row_text(24), std::string(80, ' '));
    EXPECT_EQ(fake_screen().calls.back(), "windows_update") << "the windows redraw what changed";
}

// The fields are the starting answer, its capacity, the keys typed, the expected result (1 when
// accepted, 0 when cancelled) and the expected answer text.
struct line_case {
    const char *initial;
    int32_t capacity;
    std::vector<library_key_code> keys;
    int32_t result;
    const char *answer;
};

// The initial text, the capacity and the keys as the test's name.
void PrintTo(const line_case &c, std::ostream *out) {
    *out << "'" << c.initial << "' in " << c.capacity << " keys";
    for (library_key_code key : c.keys) *out << ' ' << key;
}

// Runs each line_case through the MessageLine fixture.
class PromptLineKeys : public MessageLine, public ::testing::WithParamInterface<line_case> {};

constexpr library_key_code L = 260, R = 261, HOME = 262, END = 358, DEL = 330, UP = 259;

// The buffer is filled with '#', so any byte written at index capacity shows up; length is read as
// the starting length and holds the final one.
TEST_P(PromptLineKeys, EditsTheAnswer) {
    const line_case &c = GetParam();
    for (library_key_code key : c.keys) fake_screen_push_key(key);
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, c.initial, std::strlen(c.initial));
    int32_t length = int32_t(std::strlen(c.initial));
    int32_t result = prompt_line("Name: ", buffer, c.capacity, &length);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(buffer, size_t(length)), c.answer);
    // With capacity 4 the answer "abcd" fills bytes 0 to 3, and byte 4 stays '#'.
    EXPECT_EQ(buffer[c.capacity], '#') << "nothing beyond the capacity is written";
    EXPECT_TRUE(fake_screen().keys.empty()) << "every key was read";
    EXPECT_TRUE(fake_screen().violations.empty());
}

// The cursor starts at the end of the answer. In the ctrl-A/F/E row, 1 moves to 0, R to 1 and 6 to
// 2, X is inserted giving "abXc", 5 moves to the end, 6 stays there and Y is appended. Keys 13 and
// 10 accept.
INSTANTIATE_TEST_SUITE_P(
    Table, PromptLineKeys,
    ::testing::Values(
        line_case{"abc", 20, {'d', 13}, 1, "abcd"},
        line_case{"abc", 20, {L, L, 'X', 10}, 1, "aXbc"},
        line_case{"abc", 20, {2, 2, 2, 2, 'X', 13}, 1, "Xabc"},        // ctrl-B stops at 0
        line_case{"abc", 20, {HOME, 'X', END, 'Y', 13}, 1, "XabcY"},
        line_case{"abc", 20, {1, R, 6, 'X', 5, 6, 'Y', 13}, 1, "abXcY"},  // ctrl-A/F/E
        line_case{"abc", 20, {8, 13}, 1, "ab"},
        line_case{"abc", 20, {DEL, 127, 13}, 1, "a"},                  // Delete is backspace
        line_case{"abc", 20, {HOME, 8, 13}, 1, "abc"},                 // nothing before 0
        line_case{"abc", 20, {HOME, 4, 13}, 1, "bc"},                  // ctrl-D at the cursor
        line_case{"abc", 20, {4, 13}, 1, "abc"},                       // ctrl-D at the end
        line_case{"abc", 20, {L, L, 11, 13}, 1, "a"},                  // ctrl-K cuts the rest
        line_case{"abc", 20, {11, 13}, 1, "abc"},                      // ctrl-K at the end
        line_case{"abc", 20, {HOME, 21, 13}, 1, "abc"},                // ctrl-U at the start
        line_case{"abc", 20, {L, L, 21, 'z', 13}, 1, "z"},             // ctrl-U empties it all
        line_case{"abc", 20, {8, 27}, 0, "ab"},                        // Esc keeps the edit
        line_case{"abc", 20, {7}, 0, "abc"},                           // ctrl-G cancels
        line_case{"abc", 4, {'d', 'e', 'f', 13}, 1, "abcd"},           // capacity
        line_case{"", 4, {0xFFFF, 9, 300, 31, 13}, 1, ""},             // ignored keys
        line_case{"", 4, {0xE9, 13}, 1, "\xE9"}));

TEST_F(MessageLine, LinePromptDrawsPromptAndAnswer) {
    snapshot_at_first_key();
    fake_screen_push_key(13);
    char buffer[8] = {'s', 'a', 'v', 'e'};
    int32_t length = 4;
    EXPECT_EQ(prompt_line("File: ", buffer, 8, &length), 1);
    // The prompt and the answer are drawn side by side in plain video, and the row is emptied
    // afterwards.
    EXPECT_EQ(rows_at_key[24].substr(0, 12), " File: save ");
    EXPECT_FALSE(reverse_at(24, 1));
    EXPECT_EQ(fake_screen_row_text(24), std::string(80, ' '));
}

// "File name: " followed by 100 characters is wider than 80 columns; the whole answer is kept, but
// nothing may be drawn off screen.
TEST_F(MessageLine, LongAnswerIsNotDrawnPastTheScreenEdge) {
    std::vector<library_key_code> keys(100, 'w');
    for (library_key_code k : keys) fake_screen_push_key(k);
    fake_screen_push_key(13);
    char buffer[255];
    int32_t length = 0;
    EXPECT_EQ(prompt_line("File name: ", buffer, 255, &length), 1);
    EXPECT_EQ(length, 100);
    EXPECT_TRUE(fake_screen().violations.empty());
}

// Up arrow passes "*." plus the last path component's text from its first dot onward, or "*.*"
// when there is no dot. Answer 1 replaces the text with the chosen path. Answer 0, or a path that
// does not fit in 64 bytes, keeps the typed text and returns 0.
TEST_F(MessageLine, UpArrowOpensTheFileSelectorWithAPatternFromTheExtension) {
    struct {
        const char *typed;
        int32_t answer;
        const char *chosen;
        const char *pattern;
        int32_t result;
        const char *final_text;
    } cases[] = {
        {"story.sav", 1, "/home/p/story.sav", "*.sav", 1, "/home/p/story.sav"},
        {"story", 1, "/x", "*.*", 1, "/x"},
        {"a.b.c", 0, "", "*.b.c", 0, "a.b.c"},
        // Only the last path component has an extension.
        {"../x.sav", 0, "", "*.sav", 0, "../x.sav"},
        {"v1.2/notes", 0, "", "*.*", 0, "v1.2/notes"},
        // An extension far beyond 30 characters is passed whole.
        {"x.0123456789012345678901234567890123456789", 0, "",
         "*.0123456789012345678901234567890123456789", 0,
         "x.0123456789012345678901234567890123456789"},
        // A chosen path longer than the answer may be cancels the prompt.
        {"s.sav", 1, "/a/very/long/path/that/does/not/fit/in/sixty/four/characters/s.sav",
         "*.sav", 0, "s.sav"},
    };
    for (auto &c : cases) {
        event_fakes_reset();
        event_fakes().select_answer = c.answer;
        event_fakes().select_name = c.chosen;
        fake_screen_push_key(UP);
        char buffer[64];
        int32_t length = int32_t(std::strlen(c.typed));
        std::memcpy(buffer, c.typed, size_t(length));
        EXPECT_EQ(prompt_line("Save to: ", buffer, 64, &length), c.result) << c.typed;
        EXPECT_EQ(event_fakes().select_pattern_seen, c.pattern);
        EXPECT_EQ(event_fakes().select_name_seen, c.typed);
        EXPECT_EQ(std::string(buffer, size_t(length)), c.final_text);
    }
}

// The graphics driver draws off screen: whatever a prompt drew must be
// presented before it waits for a key, or the player waits before an old
// screen.  Each key here is typed while the prompt waits, and every read
// follows a refresh with nothing drawn since.
TEST_F(MessageLine, EveryKeyReadFollowsAPresentOfWhatWasDrawn) {
    struct {
        const char *what;
        int32_t ml;
        std::vector<library_key_code> keys;
        bool line;  // prompt_line, else prompt_key
    } cases[] = {
        {"key prompt", 1, {0, 'y'}, false},
        {"key prompt on the borrowed row", 0, {'y'}, false},
        {"line prompt, typing and editing", 1, {'a', 0, 'b', 8, L, 'c', 13}, true},
        {"line prompt on the borrowed row", 0, {'a', 13}, true},
    };
    for (const auto &c : cases) {
        event_fakes_reset();
        library_settings.ml = c.ml;
        event_fakes().area.bottom = c.ml ? 24 : 25;
        message_set("an earlier message");
        std::vector<std::string> unseen;
        size_t typed = 0;
        // Before each key read, scans back from the call before the newest one to the last
        // screen_refresh and collects any put or clear made since. It then queues the next key, so
        // every key arrives while the prompt waits.
        fake_screen().on_key_get = [&] {
            const std::vector<std::string> &calls = fake_screen().calls;
            for (size_t k = calls.size() - 1; k-- > 0 && calls[k] != "screen_refresh";)
                if (calls[k].rfind("screen_put", 0) == 0 || calls[k].rfind("screen_clear", 0) == 0)
                    unseen.push_back(calls[k]);
            if (typed < c.keys.size()) fake_screen_push_key(c.keys[typed++]);
        };
        char buffer[16] = {};
        int32_t length = 0;
        if (c.line) prompt_line("File: ", buffer, 15, &length);
        else prompt_key("Overwrite? ", 0);
        // front() is evaluated only when the expectation fails, which means unseen is not empty.
        EXPECT_TRUE(unseen.empty()) << c.what << ": " << unseen.front();
        EXPECT_TRUE(fake_screen().keys.empty()) << c.what;
    }
}

using MessageLineDeathTest = MessageLine;

// An interrupt requested while the prompt reads a key must end the child process with exit code 0.
TEST_F(MessageLineDeathTest, InterruptDuringAPromptRunsTheInterruptPath) {
    EXPECT_EXIT(
        {
            fake_screen().on_key_get = [] { event_interrupt_request(); };
            fake_screen_push_key(0);
            prompt_key("Hit any key to exit.", 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
