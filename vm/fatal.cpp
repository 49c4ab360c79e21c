#include "vm/fatal.h"

#include <cstdio>
#include <cstdlib>

static DisplayRestoreHook sDisplayRestore = nullptr;

void setFatalDisplayRestoreHook(DisplayRestoreHook hook) { sDisplayRestore = hook; }

void reportFatalError(const char *message) {
    if (sDisplayRestore) {
        DisplayRestoreHook hook = sDisplayRestore;
        sDisplayRestore = nullptr;  // a failure inside the hook must not recurse
        hook();
    }
    std::fprintf(stderr, "*** fatal error: %s ***\n", message);
    std::fflush(stderr);
    std::exit(1);
}
