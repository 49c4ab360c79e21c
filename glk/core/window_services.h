// What the library's lower parts ask of the window system above them: the
// window side of window streams, bringing the windows up to date and paging
// them before the message line prompts, and the file selector of the setup
// screens above it.  windows_init installs the window system's own; until
// then no window exists, so window streams write nowhere, there is nothing
// to update or page, and no selector opens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glk/core/attributes.h"
#include "glk/glk.h"

// A rectangle of cells; right and bottom are exclusive.
struct window_box {
    int32_t left, top, right, bottom;
};

inline bool box_is_empty(const window_box &b) { return b.left >= b.right || b.top >= b.bottom; }

// The full-screen file selector that up-arrow opens while a line is typed:
// it starts in `start_directory` with the typed name in `name` (a C string
// in a buffer of `size` bytes) and the filter `pattern`, and answers 1 with
// the chosen path in `name` (never longer than size - 1) or 0 when the
// player cancels.
using file_selector = int32_t (*)(const char *start_directory, char *name, size_t size,
                                  const char *pattern, int32_t flags);

struct window_services {
    // Window streams: the output, the echo stream and its clean-up, whether
    // a line request waits, the style.
    void (*put_char)(window_record *win, unsigned char ch);
    void (*drop_echo)(stream_record *str);
    int (*line_request_pending)(const window_record *win);
    stream_record *(*echo_stream)(const window_record *win);
    void (*style_set)(window_record *win, glui32 style);
    // A window's attribute per style, for the style questions (null for a
    // window that has none).
    const text_attribute *(*style_attributes)(winid_t win);
    // The screen: bring every window up to date, page the text buffers
    // (show_all: the whole of the unseen text), and the area the windows
    // take (the message line is the row below it).
    void (*update)();
    void (*page)(int32_t show_all);
    window_box (*area)();
    // The line prompt's file selector; 0 (cancelled) when there is none.
    file_selector file_select;
};

void window_services_install(const window_services *services);
extern const window_services *installed_window_services;
