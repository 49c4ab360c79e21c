// The installed screen driver, and what every driver shares: formatted
// drawing.
#include "glk/core/screen_driver.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// Null until a program installs a driver; screen_restore_for_exit checks for this, but the other
// wrappers do not.
const screen_driver *installed_screen_driver = nullptr;

void screen_driver_install(const screen_driver *driver) { installed_screen_driver = driver; }

void screen_restore_for_exit() {
    if (installed_screen_driver) installed_screen_driver->restore_for_exit();
}

int32_t screen_printf(const char *format, ...) {
    // Output past printf_limit is cut; the return counts what was kept, so a limit of 10 and 15
    // formatted characters draws and returns 10.
    std::vector<char> text(size_t(installed_screen_driver->printf_limit) + 1);
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (length < 0) return 0;
    screen_put_string(text.data());
    return int32_t(std::strlen(text.data()));
}

library_key_code key_read_presented(bool *stale, library_key_code (*read)()) {
    // A typed-ahead key is taken with no refresh and no cursor drawing.
    if (key_available()) return read();
    if (*stale) screen_refresh();
    *stale = false;
    // The cursor is drawn before and after the blocking read, and `*stale` is now false until the
    // caller marks the screen changed again.
    screen_draw_cursor();
    const library_key_code key = read();
    screen_draw_cursor();
    return key;
}
