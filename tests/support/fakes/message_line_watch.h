// What the library tells the player on the message line, read off the fake
// screen as the real message line and prompts draw it: each message (library
// errors apart), and each prompt, which a test may answer.  Installed over
// the fake screen driver (after every fake_screen_reset), so nothing of the
// library is replaced: a test links the real message line and prompts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "glk/core/screen_driver.h"
#include "glk/core/window_services.h"

// A prompt as the player saw it.  A line prompt also shows the answer it
// offers and takes answers up to `capacity` characters (both known only
// when the test answers it).
struct prompt_seen {
    std::string prompt;
    bool line = false;
    std::string offered;
    int32_t capacity = -1;
};

// A line prompt's answer: accepted (1) with `text`, or cancelled (0).
struct prompt_answer {
    int32_t result;
    std::string text;
};

struct message_line_watch_state {
    // Every message drawn, in order; "" when the line was emptied.  A
    // message drawn again (a repaint) is listed again.
    std::vector<std::string> messages;
    // Library errors, without the "Glk library error: " they are shown with.
    std::vector<std::string> errors;
    std::vector<prompt_seen> prompts;
    // How the test answers a prompt, without going through the fake
    // screen's keys or call log; unset, the prompt reads the fake screen's
    // scripted keys as it would any others.  A line prompt is answered
    // through its file selector key (up-arrow), which hands over the whole
    // offered answer and the capacity (both filled in before answer_line is
    // asked); an answer longer than the prompt takes is cut, as typing it
    // would be.
    std::function<prompt_answer(const prompt_seen &)> answer_line;
    std::function<library_key_code(const prompt_seen &)> answer_key;
};

message_line_watch_state &message_line_watch();

// Installs the fake screen with the watch on it, and the file selector the
// line prompts are answered through; clears what was seen (the answers
// stay).
void message_line_watch_install();
// The selector the line prompts are answered through, for a program that
// starts the window system after the watch (its setup screens carry it).
file_selector message_line_watch_selector();
// Forgets what was seen.
void message_line_watch_clear();
