// Windows and sound channels as the dispatch layer's registry sees them, for
// test programs in which none exist: iterate functions that find none and
// rock places never asked (there is no object to ask about).
#pragma once

#include "glk/dispatch/dispatch.h"

winid_t no_window_iterate(winid_t win, glui32 *rock);
schanid_t no_schannel_iterate(schanid_t chan, glui32 *rock);
dispatch_rock *no_window_rock(winid_t win);
dispatch_rock *no_schannel_rock(schanid_t chan);
