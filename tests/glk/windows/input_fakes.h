// What the line input, editor and key tests link besides the window
// fakes: notices and the message-line prompt with scripted answers; and a
// fixture with one text buffer that takes keys.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "glk/windows/editor.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/textbuf.h"
#include "tests/glk/windows/windows_fakes.h"

extern std::vector<std::string> gNotices;       // message_notice texts
extern std::vector<std::string> gPrompts;       // prompt_line prompts
extern std::deque<std::string> gPromptAnswers;  // typed at the next prompts

// Forgets the editor's shared state, the bindings and the recordings.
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
