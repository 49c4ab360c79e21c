// Character tables and case conversion.
#include "glk/core/chars.h"

#include <cstdio>

#include "glk/core/settings.h"

// Filled by char_tables_build and all zero until it runs.
unsigned char char_lower_table[256];
unsigned char char_upper_table[256];
unsigned char char_input_class[256];
unsigned char char_output_class[256];
unsigned char char_output_map[256];
// Maps a display code back to Latin-1; it is rebuilt along with the other tables.
static unsigned char sTypedFromDisplay[256];
// Starts on, so the conversions are the identity before the first build.
static int sLatin = 1;

const char *const transliteration_table[96] = {
    // A0-AF
    " ", "!", "c", "Lb", nullptr, "Y", "|", nullptr,
    nullptr, "(C)", nullptr, "<<", nullptr, "-", "(R)", nullptr,
    // B0-BF
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "*",
    nullptr, nullptr, nullptr, ">>", "1/4", "1/2", "3/4", "?",
    // C0-CF
    "Ae", "Ae", "Ae", "Ae", "Ae", "Ae", "AE", "C",
    "E", "E", "E", "E", "I", "I", "I", "I",
    // D0-DF
    nullptr, "N", "Oe", "Oe", "Oe", "Oe", "Oe", "x",
    "O", "Ue", "Ue", "Ue", "Ue", "Y", nullptr, "ss",
    // E0-EF
    "ae", "ae", "ae", "ae", "ae", "ae", "ae", "c",
    "e", "e", "e", "e", "i", "i", "i", "i",
    // F0-FF
    nullptr, "n", "oe", "oe", "oe", "oe", "oe", "/",
    "oe", "ue", "ue", "ue", "ue", "y", nullptr, "y",
};

static void case_tables_build() {
    for (int c = 0; c < 256; ++c) {
        char_lower_table[c] = static_cast<unsigned char>(c);
        char_upper_table[c] = static_cast<unsigned char>(c);
    }
    for (int c = 0; c < 256; ++c) {
        // Upper case is A-Z and Latin-1 C0-DE except D7; each maps to the code 32 above it, so DE
        // pairs with FE.
        bool ascii_upper = c >= 0x41 && c <= 0x5A;
        bool latin_upper = c >= 0xC0 && c <= 0xDE && c != 0xD7;
        if (!ascii_upper && !latin_upper) continue;
        char_lower_table[c] = static_cast<unsigned char>(c + 32);
        char_upper_table[c + 32] = static_cast<unsigned char>(c);
    }
}

// Control keys that arrive as special keys rather than characters.
static bool arrives_as_key(int c) {
    return c == 8 || c == 9 || c == 10 || c == 12 || c == 13 || c == 27;
}

// A display that shows no Latin-1 character.
static const unsigned char kNoDisplayCodes[96] = {};

void char_tables_build(int latin, const unsigned char *display_map) {
    if (!display_map) display_map = kNoDisplayCodes;
    case_tables_build();
    for (int c = 0; c < 256; ++c) {
        unsigned char in, out;
        // Below 32, keys that arrive as special keys are not typable as characters, and only
        // newline (10) can be shown.
        if (c < 32) {
            in = arrives_as_key(c) ? 0 : 1;
            out = c == 10 ? 1 : 0;
        } else if (c < 127) {
            in = out = 1;
        } else if (c < 160) {
            in = out = 0;
        } else if (latin) {
            in = out = 1;
        } else {
            in = out = display_map[c - 160] != 0;
        }
        char_input_class[c] = in;
        char_output_class[c] = out;
        // Written only with latin off. With latin on it keeps whatever it held before, and
        // typed_to_display does not read it.
        if (!latin) char_output_map[c] = c < 160 ? static_cast<unsigned char>(c) : display_map[c - 160];
        // Reset to the identity on every build before the reverse entries go in.
        sTypedFromDisplay[c] = static_cast<unsigned char>(c);
    }
    // When two Latin-1 characters share a display code, the higher one wins.
    if (!latin)
        for (int c = 160; c < 256; ++c)
            if (display_map[c - 160]) sTypedFromDisplay[display_map[c - 160]] = static_cast<unsigned char>(c);
    sLatin = latin;
}

unsigned char typed_to_display(unsigned char ch) {
    if (sLatin || !char_output_class[ch]) return ch;
    return char_output_map[ch];
}

// A key of 256 or above is typable only with latin on.
bool typable(int32_t key) { return sLatin || key < 128 || (key < 256 && char_input_class[key]); }

unsigned char display_to_typed(unsigned char code) { return sLatin ? code : sTypedFromDisplay[code]; }

namespace {
const unsigned char *sDisplayMap = kNoDisplayCodes;
}  // namespace

void char_tables_set_display_map(const unsigned char *map) { sDisplayMap = map ? map : kNoDisplayCodes; }

// char_tables_set_display_map must be called before this for its map to take effect.
void char_tables_init() { char_tables_build(library_settings.latin, sDisplayMap); }

unsigned char glk_char_to_lower(unsigned char ch) { return char_lower_table[ch]; }

unsigned char glk_char_to_upper(unsigned char ch) { return char_upper_table[ch]; }

const char *char_printable_form(glui32 ch) {
    static char octal[5];
    unsigned c = ch & 0xFF;
    // Only the low byte counts. 0x85 has no entry and gives "\205", which fills the five bytes
    // with its terminator.
    if (c >= 0xA0 && transliteration_table[c - 0xA0]) return transliteration_table[c - 0xA0];
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    return octal;
}

const char *char_display_form(unsigned char ch) {
    static char code[2];
    // code[1] is never written and stays 0, so the result is always one character long.
    if (!char_output_class[ch]) return char_printable_form(ch);
    code[0] = static_cast<char>(typed_to_display(ch));
    return code;
}
