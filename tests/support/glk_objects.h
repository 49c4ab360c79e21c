// The objects the dispatch layer's registry walks, as a test program links
// them: always the core's streams and file references, and the windows and
// channels the program names (its own, the library's, or none at all from
// tests/support/fakes/no_windows_or_channels.h).
#pragma once

#include "glk/core/fileref.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"

struct glk_object_lists {
    winid_t (*window_iterate)(winid_t win, glui32 *rock);
    dispatch_rock *(*window_rock)(winid_t win);
    schanid_t (*schannel_iterate)(schanid_t chan, glui32 *rock);
    dispatch_rock *(*schannel_rock)(schanid_t chan);
};

// Sets the four iterate functions of `functions` and installs it with the
// matching rock places.  The table must outlive the program's use of it.
inline void install_glk_objects(glk_function_table *functions, const glk_object_lists &lists) {
    functions->window_iterate = lists.window_iterate;
    functions->stream_iterate = glk_stream_iterate;
    functions->fileref_iterate = glk_fileref_iterate;
    functions->schannel_iterate = lists.schannel_iterate;
    static dispatch_rock_places places;
    places = {lists.window_rock, stream_dispatch_rock, fileref_dispatch_rock, lists.schannel_rock};
    dispatch_install(functions, &places);
}
