/*
 * Turns what ncurses reports into library key codes. Characters pass through, with 127 becoming
 * backspace 8, and fixed ncurses codes map through a table. Function keys keep their number or
 * become Alt-F keys. Ctrl and Alt keys are matched against codes that curses_resolve_named_keys
 * looks up once per terminal, after curses has started; its result is then passed to every
 * curses_translate_key call.
 */
#include "drivers/curses/curses_keys.h"

#include <curses.h>

// An entry's index is also the index of its code in curses_named_key_codes, so both must stay in
// the same order.
const curses_named_key curses_named_keys[curses_named_key_count] = {
    {"kLFT5", library_key_ctrl_left},       {"kRIT5", library_key_ctrl_right},
    {"kPRV5", library_key_ctrl_page_up},    {"kNXT5", library_key_ctrl_page_down},
    {"kHOM5", library_key_ctrl_home},       {"kEND5", library_key_ctrl_end},
    {"kDC5", library_key_ctrl_delete},      {"kIC5", library_key_ctrl_insert},
    {"kIC3", library_key_alt_insert},       {"kUP5", library_key_ctrl_up},
    {"kDN5", library_key_ctrl_down},
};

namespace {

struct key_pair {
    int32_t curses;
    library_key_code library;
};

// ncurses codes with a fixed number.  Codes not listed (and not function
// keys) are outside the library's vocabulary.
const key_pair fixed_keys[] = {
    {KEY_DOWN, library_key_down},   {KEY_UP, library_key_up},         {KEY_LEFT, library_key_left},
    {KEY_RIGHT, library_key_right}, {KEY_HOME, library_key_home},     {KEY_BACKSPACE, 8},
    {KEY_DC, library_key_delete},   {KEY_IC, library_key_insert},     {KEY_NPAGE, library_key_page_down},
    {KEY_PPAGE, library_key_page_up}, {KEY_END, library_key_end},     {KEY_ENTER, 13},
    {KEY_BTAB, library_key_link_chooser},   // Shift-Tab
};

// Function keys F1-F36 (plain, Shift and Ctrl) keep their number; the
// terminal's F49-F60 are Alt-F1..F12, which the library numbers from 301.
library_key_code function_key(int32_t n) {
    // For example, F5 gives library_key_function_0 + 5 and F50 gives library_key_alt_f1 + 1;
    // F37-F48 and F61-F63 give library_key_none.
    if (n >= 1 && n <= 36) return library_key_function_0 + n;
    if (n >= 49 && n <= 60) return library_key_alt_f1 + (n - 49);
    return library_key_none;
}

}  // namespace

curses_named_key_codes curses_resolve_named_keys() {
    curses_named_key_codes named;
    for (int i = 0; i < curses_named_key_count; i++) {
        char *sequence = tigetstr(curses_named_keys[i].terminfo_name);
        // Null means the terminal lacks the capability, and -1 means the name is not a string
        // capability; either leaves the slot at 0.
        if (sequence == nullptr || sequence == (char *)-1) continue;
        int code = key_defined(sequence);
        // key_defined returns 0 when no code is bound and -1 for a conflicting sequence, so only a
        // positive code is kept.
        if (code > 0) named.code[i] = code;
    }
    return named;
}

library_key_code curses_translate_key(bool is_key_code, uint32_t value,
                                      const curses_named_key_codes &named) {
    if (!is_key_code) {
        if (value == 127) return 8;   // the terminal's backspace
        // 0 and values above 255 fall through to none.
        if (value >= 1 && value <= 255) return library_key_code(value);
        return library_key_none;
    }
    int32_t code = int32_t(value);
    for (const key_pair &k : fixed_keys)
        if (k.curses == code) return k.library;
    // KEY_F(n) is KEY_F0 + n, so subtracting KEY_F0 gives back n.
    if (code >= KEY_F(1) && code <= KEY_F(63)) return function_key(code - KEY_F0);
    for (int i = 0; i < curses_named_key_count; i++)
        if (named.code[i] != 0 && named.code[i] == code) return curses_named_keys[i].code;
    return library_key_none;
}
