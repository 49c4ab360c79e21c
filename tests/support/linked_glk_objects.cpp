// For test programs of the library's lower parts, which link the objects'
// records but not every Glk function: installs the four iterate functions
// and rock places the program links, which is all the object registry
// needs.  Listed among a test program's sources, never in a library, so
// that it always runs.
#include "glk/dispatch/dispatch.h"

dispatch_rock *window_dispatch_rock(winid_t win);
dispatch_rock *stream_dispatch_rock(strid_t str);
dispatch_rock *fileref_dispatch_rock(frefid_t fref);
dispatch_rock *schannel_dispatch_rock(schanid_t chan);

static bool install_linked_objects() {
    static glk_function_table functions{};
    functions.window_iterate = glk_window_iterate;
    functions.stream_iterate = glk_stream_iterate;
    functions.fileref_iterate = glk_fileref_iterate;
    functions.schannel_iterate = glk_schannel_iterate;
    static const dispatch_rock_places places = {window_dispatch_rock, stream_dispatch_rock,
                                                fileref_dispatch_rock, schannel_dispatch_rock};
    dispatch_install(&functions, &places);
    return true;
}

[[maybe_unused]] static const bool sInstalled = install_linked_objects();
