// glk_exit: before the library's exit prompt, what the story printed last
// and the player has not seen yet is paged as at any wait, so that a closing text longer than
// its window can be read before "Hit any key to exit." shows its end.
#include "glk/windows/exit_pages.h"

#include "glk/core/event.h"
#include "glk/core/exit.h"
#include "glk/core/message.h"
#include "glk/core/screen_driver.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/pager.h"
#include "glk/windows/windows.h"

namespace {

bool holds_unseen(const window_record *win) {
    return win && win->type == wintype_TextBuffer && textbuf_has_unseen(win->data.textbuf);
}

window_record *first_with_unseen() {
    for (window_record *win = window_list; win; win = win->next)
        if (holds_unseen(win)) return win;
    return nullptr;
}

}  // namespace

void windows_page_before_exit() {
    windows_update();
    buffers_page(0);
    if (!first_with_unseen()) return;
    refresh();
    while (window_record *unseen = first_with_unseen()) {
        // No input request is left to choose the window the keys go to: the
        // one that holds the rest of the text takes them.
        if (!holds_unseen(focus_window)) focus_window = unseen;
        cursor_to_focus();
        screen_refresh();
        const library_key_code key = key_get();
        event_interrupt_check();
        if (key == 0 || key == library_key_mouse_click) continue;
        message_clear_notice();
        key_dispatch(key);
    }
}

void glk_exit(void) {
    windows_page_before_exit();
    library_exit();
}
