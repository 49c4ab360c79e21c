/*
 * Ends the process on a VM failure: the registered display-restore hook runs first, and it is
 * cleared before the call so it runs at most once.
 */
#include "vm/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "vm/state.h"

void setFatalDisplayRestoreHook(DisplayRestoreHook hook) { gVM.fatalDisplayRestore = hook; }

void reportFatalError(const char *message) {
    if (DisplayRestoreHook hook = gVM.fatalDisplayRestore) {
        gVM.fatalDisplayRestore = nullptr;  // a failure inside the hook must not recurse
        hook();
    }
    std::fprintf(stderr, "*** fatal error: %s ***\n", message);
    std::fflush(stderr);
    std::exit(1);
}
