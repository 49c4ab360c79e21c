// A screen driver that draws nowhere and the services the window system
// calls, for timing the window code alone.
#include <cstdarg>

#include "glk/core/chars.h"
#include "glk/core/screen_driver.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/kinds.h"
#include "glk/windows/services.h"
#include "glk/windows/textbuf.h"

click_record click_position;
const unsigned char latin1_display_map[96] = {};

int32_t display_kind() { return 0; }
void screen_start() {}
void screen_end() {}
void screen_suspend() {}
void screen_resume() {}
void cells_to_pixels(int32_t *, int32_t *) {}
int32_t screen_columns() { return 80; }
int32_t screen_rows() { return 25; }
void mouse_pointer_show() {}
void mouse_pointer_hide() {}
int32_t mouse_available() { return 0; }
int32_t mouse_click_poll() { return 0; }
void screen_clear() {}
void screen_clear_to_eol() {}
void screen_refresh() {}
void screen_redraw_all() {}
void screen_move(int32_t, int32_t) {}
void screen_capture() {}
void screen_put_string(const char *) {}
void screen_put_char(int32_t) {}
int32_t screen_printf(const char *, ...) { return 0; }
void screen_attr_set(text_attribute) {}
void screen_attr_on(text_attribute) {}
text_attribute screen_background(text_attribute a) { return a; }
void screen_draw_cursor() {}
int32_t key_available() { return 0; }
int32_t key_wait(int32_t) { return 0; }
library_key_code key_get() { return 13; }

message_line_record message_line = {nullptr, 0, 0, 0, 0};
void message_set(const char *) {}
void message_draw() {}
void event_store(glui32, winid_t, glui32, glui32) {}

graphics_record *graphics_create(window_record *) { return nullptr; }
void graphics_destroy(graphics_record *) {}
void graphics_rearrange(window_record *win, window_box box) { win->box = box; }
void graphics_redraw(window_record *) {}
void graphics_update(window_record *) {}
void graphics_clear(window_record *) {}
void graphics_erase_rect(window_record *, glsi32, glsi32, glui32, glui32) {}
void graphics_fill_rect(window_record *, glui32, glsi32, glsi32, glui32, glui32) {}
void graphics_set_background(window_record *, glui32) {}
void graphics_get_size(window_record *, glui32 *, glui32 *) {}
glui32 graphics_size_to_cells(glui32 size, glui32) { return size; }
void textbuf_queue_image(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, textbuf_image *) {}
void textbuf_draw_queued_images() {}

void registry_object_created(void *, glui32, dispatch_rock *rock) { rock->ptr = nullptr; }
void registry_object_destroyed(void *, glui32, dispatch_rock) {}
void registry_array_retained(void *, glui32, const char *, dispatch_rock *rock) { rock->ptr = nullptr; }
void registry_array_released(void *, glui32, const char *, dispatch_rock) {}
