// What the line input, editor and key tests use besides the window fakes:
// the message-line prompts answered from a script, the notices shown; and a
// fixture with one text buffer that takes keys.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "glk/windows/editor.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/textbuf.h"
#include "tests/glk/windows/windows_fakes.h"

extern std::vector<std::string> gPrompts;       // the prompts shown
extern std::deque<std::string> gPromptAnswers;  // the next line prompts' answers
// The notices and other messages shown since the last reset, the emptied
// lines between them left out.
std::vector<std::string> notices();

// Forgets the editor's shared state, the bindings and the recordings, and
// answers the prompts from the script: line prompts with the next answer,
// key prompts (the link chooser's) with Escape.
void input_fakes_reset();

// Keys from text: every byte is a key, "{N}" is key number N.
std::vector<library_key_code> keys_of(const std::string &text);

class InputTest : public WindowsTest {
protected:
    winid_t win = nullptr;
    textbuf_record *tb = nullptr;

    void SetUp() override;
    // A fresh screen with one text buffer of `rows` rows that has the focus.
    void open(int32_t width = 40, int32_t rows = 10);
    void print(const std::string &text);
    void press(const std::string &keys);
    // The line being typed, and the cursor within it.
    std::string typed() const;
    int32_t cursor() const;
    std::string scrollback() const;
};

// A memory stream to echo a window's input into.
struct echo_capture {
    char bytes[256] = {};
    strid_t stream = nullptr;
    explicit echo_capture(winid_t win);
    std::string text() const;
};
