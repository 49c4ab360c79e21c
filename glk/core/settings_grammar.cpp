// The settings grammar.  At each position the longest rule that matches
// wins, the first listed of two that match as much; a phrase never runs
// over a line end, so the rules match the same in a whole file and in any
// one of its lines.
#include "glk/core/settings_grammar.h"

namespace {

using S = library_settings_record;

// Ties keep the earlier row, so order matters; keywords must be upper case, because only the text
// is upper-cased. Style rows carry the style number in `value` and have no field. Example: "NORMAL
// GRID" matches the revgrid row over the NORMAL style row, which needs digits.
const settings_phrase sPhrases[] = {
    {"WIDTH", nullptr, phrase_kind::number, &S::width, 0},
    {"HEIGHT", nullptr, phrase_kind::number, &S::height, 0},
    {"MESSAGELINE", "OFF", phrase_kind::constant, &S::ml, 0},
    {"MESSAGELINE", "ON", phrase_kind::constant, &S::ml, 1},
    {"HISTORY", nullptr, phrase_kind::number, &S::historylen, 0},
    {"REVERSE", "GRID", phrase_kind::constant, &S::revgrid, 1},
    {"NORMAL", "GRID", phrase_kind::constant, &S::revgrid, 0},
    {"BORDER", "OFF", phrase_kind::constant, &S::border, 0},
    {"BORDER", "ON", phrase_kind::constant, &S::border, 1},
    {"LATIN1", "ON", phrase_kind::constant, &S::latin, 1},
    {"LATIN1", "OFF", phrase_kind::constant, &S::latin, 0},
    {"NORMALIZE", "BACKGROUND", phrase_kind::constant, &S::normbg, 1},
    {"DEFAULT", "BACKGROUND", phrase_kind::constant, &S::normbg, 0},
    {"FOREGROUND", nullptr, phrase_kind::number, &S::fg, 0},
    {"BACKGROUND", nullptr, phrase_kind::number, &S::bg, 0},
    {"GRIDLINK", "ON", phrase_kind::constant, &S::gl, 1},
    {"GRIDLINK", "OFF", phrase_kind::constant, &S::gl, 0},
    {"BUFFERLINK", "ON", phrase_kind::constant, &S::bl, 1},
    {"BUFFERLINK", "OFF", phrase_kind::constant, &S::bl, 0},
    {"LINK", nullptr, phrase_kind::style_number, nullptr, 11},
    {"NORMAL", nullptr, phrase_kind::style_number, nullptr, 0},
    {"EMPHASIS", nullptr, phrase_kind::style_number, nullptr, 1},
    {"PREFORMATTED", nullptr, phrase_kind::style_number, nullptr, 2},
    {"HEADER", nullptr, phrase_kind::style_number, nullptr, 3},
    {"SUBHEADER", nullptr, phrase_kind::style_number, nullptr, 4},
    {"ALERT", nullptr, phrase_kind::style_number, nullptr, 5},
    {"NOTE", nullptr, phrase_kind::style_number, nullptr, 6},
    {"BLOCKQUOTE", nullptr, phrase_kind::style_number, nullptr, 7},
    {"USER1", nullptr, phrase_kind::style_number, nullptr, 9},
    {"USER2", nullptr, phrase_kind::style_number, nullptr, 10},
    {"SOUND", "ON", phrase_kind::constant, &S::sound, 1},
    {"SOUND", "OFF", phrase_kind::constant, &S::sound, 0},
    {"MORE", "ON", phrase_kind::constant, &S::more, 1},
    {"MORE", "OFF", phrase_kind::constant, &S::more, 0},
    {"FRACT", "ON", phrase_kind::constant, &S::fraction, 1},
    {"FRACT", "OFF", phrase_kind::constant, &S::fraction, 0},
    {"PERCENT", "ON", phrase_kind::constant, &S::percent, 1},
    {"PERCENT", "OFF", phrase_kind::constant, &S::percent, 0},
    {"FONT", nullptr, phrase_kind::number, &S::font, 0},
    {"RESOLUTION", nullptr, phrase_kind::number, &S::res, 0},
    {"VIRTUAL_WIDTH", nullptr, phrase_kind::number, &S::vresx, 0},
    {"VIRTUAL_HEIGHT", nullptr, phrase_kind::number, &S::vresy, 0},
    {"CPL", nullptr, phrase_kind::number, &S::cpl, 0},
    {"BUFFER", "ON", phrase_kind::constant, &S::db, 1},
    {"BUFFER", "OFF", phrase_kind::constant, &S::db, 0},
    {"DVORAK", "ON", phrase_kind::constant, &S::dvorak, 1},
    {"DVORAK", "OFF", phrase_kind::constant, &S::dvorak, 0},
};

// The text being matched.  Plain buffers keep this unit free of library
// template code that other programs' links could pick up from it.
struct scan_text {
    // Text need not be NUL-terminated; `size` bounds every read.
    const char *data;
    size_t size;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank_or_line_end(char c) { return is_blank(c) || settings_line_end(c); }
// ASCII-only, so bytes outside a-z never match a keyword letter.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Length of `word` at `at`, matched without regard to case; 0 if absent.
size_t match_word(const scan_text &text, size_t at, const char *word) {
    // Keyword match alone is not enough: callers then require blanks, so "FONTS 3" fails at the S.
    size_t i = 0;
    for (; word[i]; i++)
        if (at + i >= text.size || ascii_upper(text.data[at + i]) != word[i]) return 0;
    return i;
}

// Returns 0 when `at` is at or past the end.
size_t count_while(const scan_text &text, size_t at, bool (*test)(char)) {
    size_t end = at;
    while (end < text.size && test(text.data[end])) end++;
    return end - at;
}

// The decimal value of a run of digits, saturating at the 32-bit maximum.
uint32_t digits_value(const scan_text &text, size_t at, size_t count) {
    // value stays at or below UINT32_MAX before each multiply, so value * 10 + 9 fits in 64 bits;
    // "4294967296" gives UINT32_MAX.
    uint64_t value = 0;
    for (size_t i = 0; i < count; i++) {
        value = value * 10 + uint64_t(text.data[at + i] - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return uint32_t(value);
}

// Length 0 means no match; callers compare lengths only.
settings_match no_match() { return settings_match{settings_rule::other, 0, nullptr, 0, 0, 0, 0}; }

// Keyword, blanks, then a number or the second word.
settings_match match_phrase(const scan_text &text, size_t at, const settings_phrase &phrase) {
    settings_match m = no_match();
    size_t keyword = match_word(text, at, phrase.keyword);
    if (keyword == 0) return m;
    size_t blanks = count_while(text, at + keyword, is_blank);
    // Only blanks may separate keyword and value, never a line end, so a phrase stays on one line.
    if (blanks == 0) return m;
    size_t value_at = at + keyword + blanks;
    size_t value = phrase.word ? match_word(text, value_at, phrase.word)
                               : count_while(text, value_at, is_digit);
    if (value == 0) return m;
    m.rule = settings_rule::phrase;
    // Example: "width 80" gives keyword 5, blanks 1, digits 2, so length 8 and number 80; constant
    // phrases leave number 0.
    m.length = keyword + blanks + value;
    m.phrase = &phrase;
    if (!phrase.word) m.number = digits_value(text, value_at, value);
    return m;
}

settings_match longest_phrase(const scan_text &text, size_t at) {
    settings_match best = no_match();
    for (const settings_phrase &phrase : sPhrases) {
        settings_match m = match_phrase(text, at, phrase);
        // Strict > keeps the first listed of equal-length matches.
        if (m.length > best.length) best = m;
    }
    return best;
}

// BINDKEY, blanks, the key code, blanks, then the command up to the end of
// the line.
settings_match match_binding(const scan_text &text, size_t at) {
    settings_match m = no_match();
    size_t keyword = match_word(text, at, "BINDKEY");
    if (keyword == 0) return m;
    size_t blanks = count_while(text, at + keyword, is_blank);
    if (blanks == 0) return m;
    size_t key_at = at + keyword + blanks;
    size_t digits = count_while(text, key_at, is_digit);
    if (digits == 0) return m;
    size_t gap = count_while(text, key_at + digits, is_blank);
    if (gap == 0) return m;
    size_t command_at = key_at + digits + gap;
    // The command runs to the line end without it; with only blanks after the key the gap takes
    // them all and the command is empty.
    size_t end = command_at;
    while (end < text.size && !settings_line_end(text.data[end])) end++;
    m.rule = settings_rule::binding;
    // Example: "BINDKEY 27 quit\n" gives length 15, key 27, command of length 4 at offset 11.
    m.length = end - at;
    // Keys above INT32_MAX are clamped, so 3000000000 becomes INT32_MAX.
    m.key = settings_signed(digits_value(text, key_at, digits));
    m.command_at = command_at;
    m.command_length = end - command_at;
    return m;
}

}  // namespace

bool settings_line_end(char c) { return c == '\n' || c == '\r'; }

settings_line settings_line_at(const char *text, size_t size, size_t at) {
    size_t end = at;
    while (end < size && !settings_line_end(text[end])) end++;
    // Gives the line length without its end and the end's width: 0 at the end of the text, 2 for
    // CR LF, 1 for a lone CR or LF. Example: "a\r\nb" at 0 gives {1, 2}.
    if (end == size) return {end - at, 0};
    const bool crlf = text[end] == '\r' && end + 1 < size && text[end + 1] == '\n';
    return {end - at, size_t(crlf ? 2 : 1)};
}

const char *settings_style_keyword(int style) {
    // The first style row with that number wins; style 8 has no row, so it gives nullptr.
    for (const settings_phrase &phrase : sPhrases)
        if (phrase.kind == phrase_kind::style_number && phrase.value == style) return phrase.keyword;
    return nullptr;
}

// Clamps numbers above INT32_MAX to it.
int32_t settings_signed(uint32_t number) { return number > INT32_MAX ? INT32_MAX : int32_t(number); }

settings_match settings_match_at(const char *data, size_t size, size_t at) {
    const scan_text text{data, size};
    const settings_match phrase = longest_phrase(text, at);
    const settings_match binding = match_binding(text, at);
    const size_t blanks = count_while(text, at, is_blank_or_line_end);
    // A binding wins over a phrase only when strictly longer; no phrase keyword begins with
    // BINDKEY, so at a binding the phrase length is 0.
    if (binding.length > phrase.length && binding.length >= blanks) return binding;
    if (phrase.length > 0 && phrase.length >= blanks) return phrase;
    settings_match m = no_match();
    m.rule = blanks > 0 ? settings_rule::blanks : settings_rule::other;
    // An unmatched character is consumed as one byte so scanning always advances: "WIDTH80" has no
    // blank, so each of its characters becomes a one-byte `other`.
    m.length = blanks > 0 ? blanks : 1;
    return m;
}
