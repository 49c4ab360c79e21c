// Command-line options: the library's option table, the matching of one
// argument against one option, and the parsing of a whole command line into
// the library settings and the VM's argument list.
#pragma once

#include <cstdint>

#include "glk/core/settings.h"
#include "vm/loader.h"

// Option kinds of option_match.
enum : int {
    option_flag = 0,
    option_number = 1,
    option_boolean = 2,
};

// Set by any failure of the option parsing.
extern int options_error;

// 1 for "y", "yes", "on", "+"; 0 for "n", "no", "off", "-"; -1 otherwise.
int32_t parse_bool(const char *text);

// Whether argv[*index] is option `name` (without its '-') of `kind`; the value
// goes to *value.  A value taken from the next argument advances *index.
// A malformed value prints its message, sets options_error and answers 0.
// `current` is the base of a boolean toggle.
int32_t option_match(int argc, char **argv, const char *name, int kind, int *index,
                     int32_t *value, int32_t current);

// Parses argv[1..] against the VM's argument table, then the library
// options.  args->args must have room for argc entries; entry 0 is argv[0].
// Returns 0, or 1 after an error (its message printed, usage not yet).
int32_t options_parse(int argc, char **argv, const game_option *table, game_args *args);

// The settings as the program starts, before the settings file and the
// command line: what the usage text calls the defaults (the latin default
// depends on the terminal).
extern library_settings_record options_defaults;

// The usage text, on the standard output.
void options_print_usage(const char *program, const game_option *table);
