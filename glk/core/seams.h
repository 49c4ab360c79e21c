// Stand-ins for services the library core calls but that other parts of the
// library supply.  The groups marked "stand-in in seam_*.cpp" have a
// placeholder definition in that file, to be deleted when the real one
// arrives; the build questions at the end are answered by each program.
#pragma once

#include <cstdint>

#include "glk/core/glk.h"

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

// Hyperlink spans of a stream (stand-in in seam_links.cpp).
struct link_span;
void link_spans_free(link_span *newest);

// Sound (stand-in in seam_sound.cpp): at exit the graphics build shuts its
// graphics library down when sound was started; the text build has nothing.
void sound_shutdown_at_exit();

// Build questions: each program answers for its pictures and sounds.
int32_t window_can_draw_images(uint32_t wintype);
int32_t sound_music_supported();
