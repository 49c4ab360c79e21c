// From Allegro's key values to library key codes: the values X11 gives
// rebuilt as the tables expect, the Dvorak layout, keypad panning, and the
// special keys that become codes above 255.
#pragma once

#include <cstdint>

#include "glk/core/screen_driver.h"

// What a key value stands for.  Translation answers a library key code, or
// tells that the key pans the view by the keypad character in pan_character.
struct key_translation {
    library_key_code code = 0;
    bool pans = false;
    int32_t pan_character = 0;
};

// `value` is key number * 256 + character as readkey gives it; `shifts` the
// keyboard's KB_*_FLAG bits at the time.
key_translation key_translate(int32_t value, int32_t shifts, bool dvorak);

// The character the Dvorak layout puts where the US layout has `c`.
int32_t dvorak_character(int32_t c);
