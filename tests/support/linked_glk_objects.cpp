// For test programs of the library's core, which link its object records
// but not every Glk function: installs what the object registry needs, the
// core's streams and file references and no windows or channels
// (tests/support/fakes/no_windows_or_channels.cpp).  Listed among a test
// program's sources, never in a library, so that it always runs.
#include "tests/support/linked_glk_objects.h"

#include "tests/support/fakes/no_windows_or_channels.h"
#include "tests/support/glk_objects.h"

void install_core_objects(glk_function_table *functions) {
    install_glk_objects(functions,
                        {no_window_iterate, no_window_rock, no_schannel_iterate, no_schannel_rock});
}

static bool install_linked_objects() {
    static glk_function_table functions{};
    install_core_objects(&functions);
    return true;
}

[[maybe_unused]] static const bool sInstalled = install_linked_objects();
