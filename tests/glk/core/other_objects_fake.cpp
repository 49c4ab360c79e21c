// File references as the dispatch layer's registry sees them, for test
// programs in which none exist (windows and sound channels come from
// tests/support/fakes/no_windows_or_channels.cpp).
#include "glk/dispatch/dispatch.h"

frefid_t glk_fileref_iterate(frefid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
dispatch_rock *fileref_dispatch_rock(frefid_t) { return nullptr; }
