// Placeholder for the hyperlink chooser until hyperlinks are built: it
// answers the cancel action (a repaint), and get_link does the same.
#include "glk/windows/keymaps.h"

key_action link_chooser(window_record *) { return key_action{refresh, 0}; }

void get_link(window_record *win, int32_t) {
    key_action action = link_chooser(win);
    action.handler(win, action.argument);
}
