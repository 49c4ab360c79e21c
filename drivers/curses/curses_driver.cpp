/*
 * Builds the curses screen driver record, with one curses_ function for each operation listed in
 * screen_operations.def.
 */
#include "drivers/curses/curses_driver.h"

#include "drivers/curses/curses_state.h"

// screen_printf's limit on the terminal.
constexpr int32_t kCursesPrintfLimit = 512;

int32_t curses_display_kind() { return 0; }

const screen_driver curses_screen_driver = {
    .printf_limit = kCursesPrintfLimit,
#define SCREEN_OPERATION(result, name, parameters, arguments) .name = curses_##name,
#include "glk/core/screen_operations.def"
};
