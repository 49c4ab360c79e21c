// Windows and sound channels as the dispatch layer's registry sees them, for
// test programs in which none exist.  Listed by hand in a test program's
// sources (it is not part of the support library, so it never stands in for
// the real window system by accident).
#include "glk/dispatch/dispatch.h"

winid_t glk_window_iterate(winid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
schanid_t glk_schannel_iterate(schanid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
dispatch_rock *window_dispatch_rock(winid_t) { return nullptr; }
dispatch_rock *schannel_dispatch_rock(schanid_t) { return nullptr; }
