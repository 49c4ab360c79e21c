// For test programs that link the library's core but no window system and
// no sound: installs the core's Glk functions over the null table at
// start-up, with the core's streams and file references as the objects and
// no windows or channels (tests/support/fakes/no_windows_or_channels.cpp).
// Listed among a test program's sources, never in a library, so that it
// always runs.
#include "tests/support/fakes/no_windows_or_channels.h"
#include "tests/support/glk_objects.h"
#include "tests/support/null_glk.h"

namespace {

// The core's share of the function ids: the general functions below 0x20
// but glk_exit, and streams, file references, text and style hints from
// 0x40 to 0xBF.  glk_exit, windows (0x20 to 0x3F), events, pictures, sounds
// and hyperlinks (0xC0 on) need the parts this program leaves out, so they
// answer nothing.
constexpr bool servedByCore(glui32 id) { return (id < 0x20 && id != 0x0001) || (id >= 0x40 && id < 0xC0); }

bool install_linked_glk() {
    static glk_function_table functions = null_glk_table();
#define GLK_FUNCTION(id, name, prototype) \
    if constexpr (servedByCore(id)) functions.name = glk_##name;
#include "glk/glk_functions.def"
    // The object registry walks windows and channels too, and finds none.
    install_glk_objects(&functions,
                        {no_window_iterate, no_window_rock, no_schannel_iterate, no_schannel_rock});
    return true;
}

}  // namespace

[[maybe_unused]] static const bool sInstalled = install_linked_glk();
