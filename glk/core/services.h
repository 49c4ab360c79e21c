// Services the library core calls that other parts of the library supply,
// and the build questions that each program answers.
#pragma once

#include <cstdint>

#include "glk/glk.h"

// Message line (glk/core/message.h, glk/core/prompt.h).
void library_error(const char *message);
int32_t prompt_key(const char *prompt, int reverse);

// Window records (glk/windows): the window output, the echo-stream
// clean-up, and the three window fields the stream layer uses.
void window_put_char(window_record *win, unsigned char ch);
void windows_drop_echo(stream_record *str);
int window_line_request_pending(const window_record *win);
stream_record *window_echo_stream(const window_record *win);
void window_style_set(window_record *win, glui32 style);

// Hyperlink spans of a stream (glk/core/links.h).
struct link_span;
void link_spans_free(link_span *newest);

// Sound's part in exit (exit_sound.cpp): the text build has no sound to
// stop.
void sound_shutdown_at_exit();

// Build questions: each program answers for its pictures and sounds.
int32_t window_can_draw_images(uint32_t wintype);
int32_t sound_music_supported();
