// Window output and the Glk input requests, clearing and grid cursor moves.
#include <cstring>

#include "glk/core/chars.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/windows/kinds.h"
#include "glk/windows/windows.h"

namespace {

// Only text buffers and text grids take key input.
bool takes_keyboard(const window_record *win) {
    return win->type == wintype_TextBuffer || win->type == wintype_TextGrid;
}

}  // namespace

// The caption gets the raw byte first. A byte with no output class is replaced by its printable
// form, and each character of that form goes through this same path again. Kinds with no put_char
// drop the character.
void window_put_char(window_record *win, unsigned char ch) {
    link_caption_add_char(win->stream, ch);
    if (!char_output_class[ch]) {
        for (const char *p = char_printable_form(ch); *p; p++)
            window_put_char(win, static_cast<unsigned char>(*p));
        return;
    }
    // Unless the latin setting is on, the byte passes through char_output_map before it reaches
    // the kind.
    if (!library_settings.latin) ch = char_output_map[ch];
    if (win->kind->put_char) win->kind->put_char(win, ch);
}

void glk_request_char_event(winid_t win) {
    if (!win) {
        library_error("request_char_event: invalid ref");
        return;
    }
    // A window holds at most one keyboard request, character or line, at a time.
    if (win->char_request || win->line_request) {
        library_error("request_char_event: window already has keyboard request");
        return;
    }
    if (!takes_keyboard(win)) {
        library_error("request_char_event: window does not support keyboard input");
        return;
    }
    win->char_request = 1;
}

void glk_request_line_event(winid_t win, char *buf, glui32 maxlen, glui32 initlen) {
    if (!win) {
        library_error("request_line_event: invalid ref");
        return;
    }
    if (win->char_request || win->line_request) {
        library_error("request_line_event: window already has keyboard request");
        return;
    }
    if (!takes_keyboard(win)) {
        library_error("request_line_event: window does not support keyboard input");
        return;
    }
    // The flag is set before the kind takes the buffer, maxlen and initlen.
    win->line_request = 1;
    if (win->kind->request_line) win->kind->request_line(win, buf, maxlen, initlen);
}

void glk_request_mouse_event(winid_t win) {
    if (!win) {
        library_error("request_mouse_event: invalid ref");
        return;
    }
    // Mouse input is only taken by grids and graphics windows; asking again while a request is
    // pending just leaves it set.
    if (win->type != wintype_TextGrid && win->type != wintype_Graphics) {
        library_error("request_mouse_event: mouse events not supported in this wintype.");
        return;
    }
    win->mouse_request = 1;
}

void glk_cancel_char_event(winid_t win) {
    if (!win) {
        library_error("cancel_char_event: invalid ref");
        return;
    }
    // On windows that take no key input the call is silently ignored.
    if (takes_keyboard(win)) win->char_request = 0;
}

void glk_cancel_line_event(winid_t win, event_t *event) {
    // The event is zeroed first, even on error or when no line request is pending, so the caller
    // then sees type 0 and no window; a local event is written when the caller passes null.
    event_t scratch;
    if (!event) event = &scratch;
    std::memset(event, 0, sizeof *event);
    if (!win) {
        library_error("cancel_line_event: invalid ref");
        return;
    }
    if (!win->line_request) return;
    if (win->kind->cancel_line) win->kind->cancel_line(win, event);
}

void glk_cancel_mouse_event(winid_t win) {
    if (!win) {
        library_error("cancel_mouse_event: invalid ref");
        return;
    }
    win->mouse_request = 0;
}

void glk_window_clear(winid_t win) {
    if (!win) {
        library_error("window_clear: invalid ref");
        return;
    }
    // Clearing is refused while line input is pending.
    if (win->line_request) {
        library_error("window_clear: window has pending line request");
        return;
    }
    if (win->kind->clear) win->kind->clear(win);
}

// Only grids have a cursor to move; the position is passed on unchecked.
void glk_window_move_cursor(winid_t win, glui32 xpos, glui32 ypos) {
    if (!win) {
        library_error("window_move_cursor: invalid ref");
        return;
    }
    if (win->type != wintype_TextGrid) {
        library_error("window_move_cursor: not a TextGrid window");
        return;
    }
    textgrid_move_cursor(win, xpos, ypos);
}
