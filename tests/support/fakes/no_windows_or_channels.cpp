/*
 * Registry hooks for programs without windows or sound channels: iterating clears any requested
 * rock and finds nothing, and no rock place exists.
 */
#include "tests/support/fakes/no_windows_or_channels.h"

winid_t no_window_iterate(winid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
schanid_t no_schannel_iterate(schanid_t, glui32 *rock) {
    if (rock) *rock = 0;
    return nullptr;
}
dispatch_rock *no_window_rock(winid_t) { return nullptr; }
dispatch_rock *no_schannel_rock(schanid_t) { return nullptr; }
