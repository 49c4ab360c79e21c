// The settings file's grammar: what a line is, the keyword phrases, the key
// bindings, and which rule matches where.  The start-up reader applies what
// it matches; the menu's writer matches the lines of the file it replaces
// with the same rules, to know which of them its own text writes back.  One
// definition for both, so they cannot come to disagree on what a line holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glk/core/settings.h"

enum class phrase_kind { number, constant, style_number };

// A keyword phrase: the keyword, then blanks, then a number or a second word.
struct settings_phrase {
    const char *keyword;
    const char *word;  // the second word of a constant phrase
    phrase_kind kind;
    int32_t library_settings_record::*setting;  // none for a style word
    int32_t value;     // the constant, or the style number
};

// Which rule matched: a keyword phrase, a key binding, a run of blanks and
// line ends (skipped), or one other character (echoed by the reader).
enum class settings_rule { phrase, binding, blanks, other };

struct settings_match {
    settings_rule rule;
    size_t length;
    const settings_phrase *phrase;  // phrase: which one
    uint32_t number;                // phrase with a number: its value, at most UINT32_MAX
    int32_t key;                    // binding: the key code, at most INT32_MAX
    size_t command_at;              // binding: the command, to the end of its line
    size_t command_length;
};

// The longest rule at `at` (the first listed of two that match as much);
// `at` is below `size`.
settings_match settings_match_at(const char *text, size_t size, size_t at);

// A line end: LF, CR LF or a lone CR.  A binding's command runs to the
// first of them, and the writer keeps or replaces the text between them.
bool settings_line_end(char c);

// A line of a settings file: its text's length and its end's (1 or 2; 0
// for a last line without one).
struct settings_line {
    size_t length;
    size_t end_length;
};
settings_line settings_line_at(const char *text, size_t size, size_t at);

// The keyword of a style's phrase; none for Input (8), which has none.
const char *settings_style_keyword(int style);

// A number's value as a signed setting: at most INT32_MAX.
int32_t settings_signed(uint32_t number);
