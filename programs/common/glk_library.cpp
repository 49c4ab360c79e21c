/*
 * Builds what the dispatch layer calls: glk_library_functions fills the library's own entries of a
 * fresh table, then glk_library_install lets the program fill its build entries and pairs the four
 * rock places before handing both to dispatch_install.
 */
#include "programs/common/glk_library.h"

#include "glk/core/exit.h"
#include "glk/core/fileref.h"
#include "glk/core/stream_record.h"
#include "glk/windows/exit_pages.h"
#include "glk/windows/windows.h"

glk_function_table glk_library_functions() {
    glk_function_table table{};
#define GLK_FUNCTION(id, name, prototype) table.name = glk_##name;
#define GLK_BUILD_FUNCTION(id, name, prototype)
#include "glk/glk_functions.def"
    return table;
}

void glk_library_install(void (*add_build_functions)(glk_function_table *table),
                         dispatch_rock *(*schannel_rock)(schanid_t chan)) {
    // Static, so the addresses given to dispatch_install stay valid after this returns.
    static glk_function_table functions;
    static dispatch_rock_places places;
    functions = glk_library_functions();
    add_build_functions(&functions);
    places = {window_dispatch_rock, stream_dispatch_rock, fileref_dispatch_rock, schannel_rock};
    dispatch_install(&functions, &places);
    exit_pager = windows_page_before_exit;
}
