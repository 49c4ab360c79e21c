// The one way a VM failure ends the process.
#pragma once

// Writes "*** fatal error: <message> ***" to standard error and exits with
// status 1.  The display-restore hook, when one is set, runs first so the
// terminal is usable and the message visible.
[[noreturn]] void reportFatalError(const char *message);

// A driver that takes over the terminal registers how to give it back.
using DisplayRestoreHook = void (*)();
void setFatalDisplayRestoreHook(DisplayRestoreHook hook);
