// What the setup-screen tests use besides the window fakes: the line
// prompt answered from a script; a temporary directory tree; and a fixture
// that runs the screens on the fake screen, keeping what the screen showed
// each time a key was read.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "glk/core/screen_driver.h"
#include "tests/glk/windows/windows_fakes.h"
#include "tests/support/temp_directory.h"

// The answers of the next line prompts (cancelled when none is left; key
// prompts are answered with Escape), and the prompts shown: their text,
// the answer they offered, their capacity.
extern std::deque<prompt_answer> gPromptAnswers;
extern std::vector<prompt_seen> &gPromptsSeen;

// A fresh directory under /tmp, removed with everything in it, with ways to
// fill and read it.
struct temp_tree {
    temp_directory scratch{"vell-setup"};
    std::string root = scratch.path;
    std::string path(const std::string &relative) const { return root + "/" + relative; }
    void file(const std::string &relative, const std::string &text = "") const;
    void directory(const std::string &relative) const;
    std::string read(const std::string &relative) const;
    std::vector<std::string> entries() const;  // names in the root, sorted
};

constexpr library_key_code TAB = 9, ENTER = 13, ESC = 27, BACKSPACE = 8;
constexpr library_key_code DOWN = library_key_down, UP = library_key_up,
                           LEFT = library_key_left, RIGHT = library_key_right,
                           HOME = library_key_home, END = library_key_end,
                           DEL = library_key_delete;

class SetupScreenTest : public WindowsTest {
protected:
    // The screen's rows each time a key was read: screens[k] is what the
    // player saw when key k was asked for.
    std::vector<std::vector<std::string>> screens;

    void SetUp() override;
    void TearDown() override;
    // Starts again on a blank screen of another size.
    void screen_size(int32_t columns, int32_t rows);
    void keys(const std::vector<library_key_code> &scripted);
    // The text of screen k from (row, column) up to `width` cells, trailing
    // blanks cut.
    std::string text_at(size_t k, int32_t row, int32_t column, int32_t width = 1000) const;
    // The row of screen k with `ch` in `column`, or -1.
    int32_t row_with(size_t k, int32_t column, char ch) const;
};
