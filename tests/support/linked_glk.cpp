// For test programs that link the Glk functions themselves (the library's
// real ones, stubs or a scripted stand-in): installs every glk_* function
// and rock place the program links with the dispatch layer, at start-up.
// Listed among a test program's sources, never in a library, so that it
// always runs.
#include "glk/dispatch/dispatch.h"

dispatch_rock *window_dispatch_rock(winid_t win);
dispatch_rock *stream_dispatch_rock(strid_t str);
dispatch_rock *fileref_dispatch_rock(frefid_t fref);
dispatch_rock *schannel_dispatch_rock(schanid_t chan);

static bool install_linked_glk() {
    static glk_function_table functions{};
#define GLK_FUNCTION(id, name, prototype) functions.name = glk_##name;
#include "glk/glk_functions.def"
    static const dispatch_rock_places places = {window_dispatch_rock, stream_dispatch_rock,
                                                fileref_dispatch_rock, schannel_dispatch_rock};
    dispatch_install(&functions, &places);
    return true;
}

[[maybe_unused]] static const bool sInstalled = install_linked_glk();
