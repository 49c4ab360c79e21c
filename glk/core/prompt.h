// Prompts on the message line: a single key, or a line typed with a small
// editor.  With the message line off they borrow the last row of the window
// area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glk/core/screen_driver.h"

// The first non-zero key after showing the prompt (optionally in reverse
// video); 0xFFFF for a click.
library_key_code prompt_key(const char *prompt, int reverse);

// The editor of one prompt_line call.
struct prompt_editor {
    const char *prompt;
    char *text;           // the caller's buffer
    int32_t capacity;     // characters the buffer may hold
    int32_t length;
    int32_t text_column;  // length of the prompt + 1
    int32_t row;
    int32_t cursor;       // 0 <= cursor <= length
    int32_t done;
    int32_t result;       // 1 accepted, 0 cancelled
};

// Edits the answer in buffer[0..*length) (no terminator added).  1 when
// accepted, 0 when cancelled; *length is written back either way.
int32_t prompt_line(const char *prompt, char *buffer, int32_t capacity, int32_t *length);
void prompt_line_draw(prompt_editor *editor);
void prompt_line_key(prompt_editor *editor, library_key_code key);
