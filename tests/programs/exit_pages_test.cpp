// glk_exit after the story printed more than its window holds: what the
// player had not seen comes a page a key before the exit prompt, with the
// real library on the fake screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "glk/core/chars.h"
#include "glk/core/styles.h"
#include "glk/core/styles_rebuild.h"
#include "glk/glk.h"
#include "glk/windows/windows.h"
#include "programs/classic/text_build.h"
#include "tests/support/fake_screen.h"

namespace {

std::string trimmed_row(int32_t row) {
    std::string text = fake_screen_row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// What the player sees when a key is asked for: the first row of the
// story's text buffer and the message line.  Asking when no key is left
// means the exit never came.
void show_screen(int32_t buffer_row) {
    std::fprintf(stderr, "[%s|%s]\n", trimmed_row(buffer_row).c_str(),
                 trimmed_row(fake_screen().rows - 1).c_str());
    if (fake_screen().keys.empty()) {
        std::fputs("no key left\n", stderr);
        std::_Exit(3);
    }
}

struct closing_case {
    const char *name;
    int lines;           // "line 0" ... printed to the text buffer
    bool grid_waits;     // a status grid above has the focus and a key request
    const char *screens; // what each key was asked for over, in order
};

// 80 x 25 with the message line: a buffer of 24 rows, or 21 under a grid
// of 3.  A key pages one window height; the last page ends on the last line.
const closing_case kCases[] = {
    {"fits", 10, false, "^\\[line 0\\|Hit any key to exit\\.\\]\n$"},
    {"three pages", 60, false,
     "^\\[line 0\\|\\[MORE 24/60\\]\\]\n"
     "\\[line 24\\|\\[MORE 48/60\\]\\]\n"
     "\\[line 36\\|Hit any key to exit\\.\\]\n$"},
    {"grid has the focus", 30, true,
     "^\\[line 0\\|\\[MORE 21/30\\]\\]\n"
     "\\[line 9\\|Hit any key to exit\\.\\]\n$"},
};

[[noreturn]] void story_prints_then_exits(const closing_case &c) {
    fake_screen_reset(80, 25);
    program_install(text_build(&fake_screen_driver));
    style_words_copy_defaults();
    display_start(nullptr);
    char_tables_init();
    windows_init();
    winid_t buffer = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
    int32_t buffer_row = 0;
    if (c.grid_waits) {
        winid_t grid = glk_window_open(buffer, winmethod_Above | winmethod_Fixed, 3,
                                       wintype_TextGrid, 0);
        glk_request_char_event(grid);
        focus_window = grid;
        buffer_row = 3;
    }
    glk_set_window(buffer);
    for (int i = 0; i < c.lines; i++) {
        const std::string line = (i ? "\nline " : "line ") + std::to_string(i);
        glk_put_string(const_cast<char *>(line.c_str()));
    }
    // Enough keys for every case's pages and prompt; asking for a fourth
    // ends the child (show_screen).
    for (int i = 0; i < 3; i++) fake_screen_push_key(' ');
    fake_screen().on_key_get = [buffer_row] { show_screen(buffer_row); };
    glk_exit();
    std::_Exit(4);  // glk_exit returned
}

TEST(ExitPages, UnseenOutputIsPagedBeforeTheExitPrompt) {
    for (const closing_case &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(story_prints_then_exits(c), testing::ExitedWithCode(0), c.screens);
    }
}

}  // namespace
