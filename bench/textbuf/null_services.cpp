// A screen driver that draws nowhere, for timing the window code alone.
#include "glk/core/screen_driver_nothing.h"

namespace {
text_attribute same_background(text_attribute a) { return a; }
int32_t columns() { return 80; }
int32_t rows() { return 25; }
library_key_code enter() { return 13; }

constexpr screen_driver null_record() {
    screen_driver driver = screen_driver_doing_nothing(512);
    driver.screen_columns = columns;
    driver.screen_rows = rows;
    driver.screen_background = same_background;
    driver.key_get = enter;
    return driver;
}
}  // namespace

extern const screen_driver null_screen_driver;
constinit const screen_driver null_screen_driver = null_record();
