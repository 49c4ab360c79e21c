// The terminal's raw input, as wgetch returns it (bytes and ncurses key
// codes), made into keys: characters from UTF-8 or from single bytes, and
// escape sequences that the terminal description does not name dropped
// whole.  Nothing here waits for ever on a broken sequence: its rest is read
// with a short wait, and what does not belong to it starts the next input.
#pragma once

#include <cstdint>

#include "drivers/curses/curses_keys.h"

// A raw value: a byte 0-255, an ncurses key code (KEY_MIN and above), or
// raw_none when nothing came in time.
constexpr int32_t raw_none = -1;

// Where raw values come from: the next one within `milliseconds` (0: only
// what is already there; negative: until one comes).
struct raw_source {
    int32_t (*read)(void *context, int32_t milliseconds);
    void *context;
};

struct key_reader {
    int32_t read_ahead = raw_none;   // read past a broken sequence; comes next
};

// The next raw value: the one read ahead, else the source's.
int32_t key_reader_raw(key_reader &reader, raw_source source, int32_t milliseconds);

// The key of the input that begins with `first` (not KEY_MOUSE or
// KEY_RESIZE, which the caller handles), reading the rest of its sequence
// from the source; library_key_none when it is dropped.  With `utf8` bytes
// above 127 begin UTF-8 characters, otherwise each byte is a character.
library_key_code key_reader_complete(key_reader &reader, int32_t first, bool utf8,
                                     raw_source source, const curses_named_key_codes &named);
