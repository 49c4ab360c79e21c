// Stand-ins for services the library core calls but that other parts of the
// library supply.  Each group names where its real version will live; the
// groups marked "stand-in in seam_*.cpp" have a placeholder definition in
// that file, to be deleted when the real one arrives.  The others are left
// undefined here: each program (and each test) links its own.
#pragma once

#include <cstdint>

#include "glk/core/glk.h"

// Message line (stand-in in seam_message.cpp, seam_prompt.cpp).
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

// Object and retained-array registries of the dispatch layer (stand-in in
// seam_registry.cpp).  Each acts only while its registry is installed.
void registry_object_created(void *object, glui32 objclass, dispatch_rock *rock);
void registry_object_destroyed(void *object, glui32 objclass, dispatch_rock rock);
void registry_array_retained(void *array, glui32 length, const char *typecode,
                             dispatch_rock *rock);
void registry_array_released(void *array, glui32 length, const char *typecode,
                             dispatch_rock rock);

// Library settings (stand-in in seam_settings.cpp): the -latin option.
int32_t setting_latin();

// Sound (stand-in in seam_sound.cpp): at exit the graphics build shuts its
// graphics library down when sound was started; the text build has nothing.
void sound_shutdown_at_exit();

// Screen driver and attributes: each program links its driver.
int display_kind();
int mouse_available();
void screen_background(uint32_t attribute);
void screen_end();
uint32_t attribute_from_colors(int32_t fg, int32_t bg);

// Build questions: each program answers for its pictures and sounds.
int window_can_draw_images(glui32 wintype);
int sound_music_supported();
