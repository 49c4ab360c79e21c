/*
 * Holds the window services the core calls, starting with a table whose functions do nothing and
 * answer zero, null or an empty box. window_services_install replaces that table, and a null
 * argument puts the do-nothing table back, so installed_window_services is never null.
 */
#include "glk/core/window_services.h"

namespace {

void no_output(window_record *, unsigned char) {}
void no_echo_to_drop(stream_record *) {}
int no_line_request(const window_record *) { return 0; }
stream_record *no_echo_stream(const window_record *) { return nullptr; }
void no_style(window_record *, glui32) {}
const text_attribute *no_style_attributes(winid_t) { return nullptr; }
void nothing_to_update() {}
void nothing_to_page(int32_t) {}
window_box no_area() { return window_box{0, 0, 0, 0}; }
int32_t no_file_select(const char *, char *, size_t, const char *, int32_t) { return 0; }

const window_services kNoWindows = {
    .put_char = no_output,
    .drop_echo = no_echo_to_drop,
    .line_request_pending = no_line_request,
    .echo_stream = no_echo_stream,
    .style_set = no_style,
    .style_attributes = no_style_attributes,
    .update = nothing_to_update,
    .page = nothing_to_page,
    .area = no_area,
    .file_select = no_file_select,
};

}  // namespace

const window_services *installed_window_services = &kNoWindows;

void window_services_install(const window_services *services) {
    installed_window_services = services ? services : &kNoWindows;
}
