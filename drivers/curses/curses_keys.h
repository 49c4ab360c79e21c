// Terminal keys as ncurses reports them, translated to library_key_code.
#pragma once

#include <cstdint>

#include "glk/core/screen_driver.h"

// Keys with a Ctrl or Alt modifier have no fixed ncurses code: the terminal
// description names them and ncurses numbers them at start.
struct curses_named_key {
    const char *terminfo_name;
    library_key_code code;
};
constexpr int curses_named_key_count = 11;
extern const curses_named_key curses_named_keys[curses_named_key_count];

// The ncurses code of each named key on this terminal (0 when it has none),
// in the order of curses_named_keys.
struct curses_named_key_codes {
    int32_t code[curses_named_key_count] = {};
};
// Looks the names up in the terminal description; needs curses started.
curses_named_key_codes curses_resolve_named_keys();

// One result of wget_wch: `is_key_code` for KEY_CODE_YES, else a character.
library_key_code curses_translate_key(bool is_key_code, uint32_t value,
                                      const curses_named_key_codes &named);
