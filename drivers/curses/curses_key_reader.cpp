#include "drivers/curses/curses_key_reader.h"

#include <curses.h>

namespace {

// A terminal writes a sequence in one go: its rest is already there or
// follows within a few milliseconds.
constexpr int32_t kSequenceWaitMs = 50;
// Longer than any key a terminal sends: a longer sequence is no key.
constexpr int32_t kLongestSequence = 32;

constexpr int32_t kEscape = 27;
constexpr int32_t kTab = 9;

bool is_byte(int32_t value) { return value >= 0 && value <= 255; }

int32_t sequence_byte(key_reader &reader, raw_source source) {
    return key_reader_raw(reader, source, kSequenceWaitMs);
}

// The character a UTF-8 sequence led by `lead` encodes, or -1 when the
// sequence is invalid or incomplete.  A value that cannot continue it is
// kept for the next input.
int32_t utf8_character(key_reader &reader, int32_t lead, raw_source source) {
    int32_t count = 0;
    int32_t code = 0;
    int32_t low = 0x80, high = 0xBF;   // the next byte's range
    if (lead < 0x80) return lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;    // no overlong forms
        if (lead == 0xED) high = 0x9F;   // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;   // nothing past U+10FFFF
    } else {
        return -1;   // a continuation byte, or one no character begins with
    }
    for (int32_t i = 0; i < count; i++) {
        int32_t value = sequence_byte(reader, source);
        if (value == raw_none) return -1;
        if (!is_byte(value) || value < low || value > high) {
            reader.read_ahead = value;
            return -1;
        }
        code = code << 6 | (value & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return code;
}

// Parameters of a control sequence as numbers ("27;5;9" gives 27, 5, 9);
// false when they are not plain numbers.
bool numbers_of(const char *text, int32_t length, int32_t *numbers, int32_t *count) {
    *count = 0;
    int32_t value = 0;
    bool digits = false;
    for (int32_t i = 0; i <= length; i++) {
        if (i == length || text[i] == ';') {
            if (!digits || *count == 3) return false;
            numbers[(*count)++] = value;
            value = 0;
            digits = false;
        } else if (text[i] >= '0' && text[i] <= '9') {
            if (value < 10000) value = value * 10 + (text[i] - '0');
            digits = true;
        } else {
            return false;
        }
    }
    return true;
}

// Tab with Shift or Ctrl, the link chooser's key: back-tab (CSI Z), and the
// two forms terminals report modified keys in, CSI 27;m;9~ and CSI 9;m u.
library_key_code control_sequence_key(const char *parameters, int32_t length, int32_t final) {
    if (final == 'Z' && length == 0) return library_key_link_chooser;
    int32_t n[3], count = 0;
    if (!numbers_of(parameters, length, n, &count)) return library_key_none;
    int32_t modifier = 0;
    if (final == '~' && count == 3 && n[0] == 27 && n[2] == kTab) modifier = n[1];
    if (final == 'u' && count == 2 && n[0] == kTab) modifier = n[1];
    const int32_t shift = 1, ctrl = 4;
    if (modifier >= 2 && ((modifier - 1) & (shift | ctrl))) return library_key_link_chooser;
    return library_key_none;
}

// The rest of a sequence that began ESC [ (or ESC O when `ss3`): parameter
// and intermediate bytes up to a final byte.  Only the first few are kept.
library_key_code control_sequence(key_reader &reader, raw_source source, bool ss3) {
    char parameters[kLongestSequence];
    int32_t length = 0;
    bool too_long = false;
    for (;;) {
        int32_t value = sequence_byte(reader, source);
        if (value == raw_none) return library_key_none;
        if (value >= 0x20 && value <= 0x3F) {
            if (length < kLongestSequence) parameters[length++] = char(value);
            else too_long = true;
        } else if (value >= 0x40 && value <= 0x7E) {
            if (ss3 || too_long) return library_key_none;
            return control_sequence_key(parameters, length, value);
        } else {
            reader.read_ahead = value;   // not part of a sequence
            return library_key_none;
        }
    }
}

// ESC came: ncurses has already waited for the rest of any sequence it
// knows, so what follows at once is a sequence it does not know, or a key
// typed with Alt.  Neither is a key of the library's.
library_key_code after_escape(key_reader &reader, bool utf8, raw_source source) {
    int32_t next = key_reader_raw(reader, source, 0);
    if (next == raw_none) return kEscape;
    if (next == kEscape) {
        reader.read_ahead = next;
        return kEscape;
    }
    if (next == '[') return control_sequence(reader, source, false);
    if (next == 'O') return control_sequence(reader, source, true);
    if (utf8 && next >= 0x80 && is_byte(next)) utf8_character(reader, next, source);
    return library_key_none;
}

}  // namespace

int32_t key_reader_raw(key_reader &reader, raw_source source, int32_t milliseconds) {
    if (reader.read_ahead != raw_none) {
        int32_t value = reader.read_ahead;
        reader.read_ahead = raw_none;
        return value;
    }
    return source.read(source.context, milliseconds);
}

library_key_code key_reader_complete(key_reader &reader, int32_t first, bool utf8,
                                     raw_source source, const curses_named_key_codes &named) {
    if (!is_byte(first)) return curses_translate_key(true, uint32_t(first), named);
    if (first == kEscape) return after_escape(reader, utf8, source);
    if (utf8 && first >= 0x80) {
        int32_t character = utf8_character(reader, first, source);
        if (character < 0) return library_key_none;
        return curses_translate_key(false, uint32_t(character), named);
    }
    return curses_translate_key(false, uint32_t(first), named);
}
