// Window records, the window list, start-up and the content box.
#include <cstdlib>

#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/core/stream_record.h"
#include "glk/core/styles_rebuild.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/kinds.h"
#include "glk/windows/windows.h"

// Every window record, newest first, doubly linked through prev and next.
window_record *window_list = nullptr;
// Top of the window tree; null while no window is open.
window_record *root_window = nullptr;
window_record *focus_window = nullptr;
// The screen area that the window tree divides, set by content_box_compute.
window_box content_box = {0, 0, 0, 0};

namespace {

window_box content_area() { return content_box; }

// This table goes to window_services_install, through which the rest of the library reaches these
// window functions.
const window_services kWindowServices = {
    .put_char = window_put_char,
    .drop_echo = windows_drop_echo,
    .line_request_pending = window_line_request_pending,
    .echo_stream = window_echo_stream,
    .style_set = window_style_set,
    .style_attributes = window_style_attributes,
    .update = windows_update,
    .page = buffers_page,
    .area = content_area,
    .file_select = setup_file_select,
};

}  // namespace

// The services are installed before any redraw needs them, and styles are rebuilt before the box
// is computed and the screen drawn. The window list itself is not reset here.
void windows_init() {
    window_services_install(&kWindowServices);
    root_window = nullptr;
    focus_window = nullptr;
    styles_rebuild();
    content_box_compute();
    screen_redraw();
}

// A width or height of 0 or less means the screen's: a negative option
// value must not give the window area a negative extent.  So does one
// beyond the screen: every redraw costs width x height, and a huge value
// would stall the program drawing cells that are never seen.
static int32_t screen_extent(int32_t wanted, int32_t screen) {
    // For example, with 80 screen columns, a wanted 60 gives 60, while 0, -5 or 200 give 80.
    return wanted > 0 && wanted <= screen ? wanted : screen;
}

void content_box_compute() {
    int32_t width = screen_extent(library_settings.width, screen_columns());
    int32_t height = screen_extent(library_settings.height, screen_rows());
    // With the ml setting, the bottom row is kept out of the window area; a height of 0 stays 0.
    if (library_settings.ml && height > 0) height--;
    content_box = {0, 0, width, height};
}

window_record *window_create_record(glui32 type, glui32 rock) {
    // calloc leaves every request flag, link and data pointer zero. The kind may be null for an
    // unknown type.
    window_record *win = static_cast<window_record *>(std::calloc(1, sizeof(window_record)));
    if (!win) return nullptr;
    win->magic = kWindowMagic;
    win->rock = rock;
    win->type = type;
    win->kind = window_kind_for(type);
    win->stream = stream_open_window(win);
    // If the stream cannot be opened, the record is freed before it is linked or registered.
    if (!win->stream) {
        std::free(win);
        return nullptr;
    }
    win->next = window_list;
    if (window_list) window_list->prev = win;
    window_list = win;
    registry_object_created(win, object_class_Window, &win->disprock);
    return win;
}

// Only the record and its stream go here; the caller must already have released the kind data and
// taken the window out of the tree. The registry is told before anything is freed.
void window_delete_record(window_record *win) {
    registry_object_destroyed(win, object_class_Window, win->disprock);
    win->magic = 0;
    win->echo = nullptr;
    stream_delete_record(win->stream);
    win->stream = nullptr;
    if (win->prev) win->prev->next = win->next;
    else window_list = win->next;
    if (win->next) win->next->prev = win->prev;
    std::free(win);
}

dispatch_rock *window_dispatch_rock(winid_t win) { return &win->disprock; }

// Called for a stream that is going away, so that no window keeps it as its echo.
void windows_drop_echo(stream_record *str) {
    for (window_record *win = window_list; win; win = win->next)
        if (win->echo == str) win->echo = nullptr;
}

int window_line_request_pending(const window_record *win) { return win->line_request ? 1 : 0; }

stream_record *window_echo_stream(const window_record *win) { return win->echo; }

void window_style_set(window_record *win, glui32 style) {
    // A style outside the table falls back to style 0.
    win->style = style < glui32(style_count) ? style : 0;
}

const text_attribute *window_style_attributes(winid_t win) {
    // Only text windows carry a style table; other windows answer null.
    if (win->type == wintype_TextBuffer || win->type == wintype_TextGrid) return win->styles;
    return nullptr;
}
