// The message line: the row below the window area that shows notices,
// library errors, the pager status and the prompts.
#pragma once

#include <cstddef>
#include <cstdint>

struct message_line_record {
    char *text;           // grown as needed, never freed
    size_t length;        // characters of the current message; 0 = empty
    size_t capacity;      // bytes of `text`
    int32_t notice;       // the next key or click clears the line
    int32_t pager;        // the line shows a text buffer's pager status
};
extern message_line_record message_line;

// Replaces the message (null = empty) and draws it; silent with the message
// line off.  Clears the notice and pager flags either way.
void message_set(const char *text);
// Draws the line; the caller presents the screen.
void message_draw();
// A message that the next key or click clears.
void message_notice(const char *text);
void message_clear_notice();
// "Glk library error: <message>", shown only while the message line is on.
void library_error(const char *message);

// The row the line is drawn on, and the row a prompt uses.
int32_t message_row();
int32_t prompt_row();
// Empties the row a prompt uses: the message line, or the borrowed last row
// of the window area.
void prompt_row_clear();
// The same when the prompt ends; the windows then redraw what changed (a
// borrowed row stays blank until the next full repaint).
void prompt_row_release();
