// Services of the library core that the window system calls: the message
// line and the event wait.  The core supplies them; tests link fakes.
#pragma once

#include "glk/core/glk.h"

// Message line.
void message_set(const char *text);
void message_draw();
// The pager flag: set while the message line shows a text buffer's pager
// status; every message_set clears it.
int message_pager_shown();
void message_pager_mark();

// The event wait's single pending event.
void event_store(glui32 type, winid_t win, glui32 val1, glui32 val2);
