// Windows, file references and sound channels as the dispatch layer's
// registry sees them, for test programs where none of them exist.
#include "glk/dispatch/dispatch.h"

winid_t glk_window_iterate(winid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
frefid_t glk_fileref_iterate(frefid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
schanid_t glk_schannel_iterate(schanid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
dispatch_rock *window_dispatch_rock(winid_t) { return nullptr; }
dispatch_rock *fileref_dispatch_rock(frefid_t) { return nullptr; }
dispatch_rock *schannel_dispatch_rock(schanid_t) { return nullptr; }

