// The library's command-line options and the parsing of a command line.
#include "programs/common/options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"

// Set to 1 by any malformed, unknown or unwanted argument, and by -? and -help; options_parse
// clears it on entry, and each loop here stops once it is set, so the first error ends the parse.
int options_error = 0;

namespace {

// One library option.  `setting` is the value it sets; without one, a
// non-negative `style` names the default style word it sets, and an option
// with neither asks for the usage text.
struct library_option {
    const char *name;  // without the leading '-'
    // One of option_flag, option_number or option_boolean, handed to option_match to choose how
    // the value is read.
    int kind;
    bool graphics;     // tried only in the graphics build
    int32_t *setting;
    int style;
};

// A short alias so each table entry below can name its setting's address.
library_settings_record &s = library_settings;

// Order matters: matching is by prefix, so the first option whose name
// begins the argument wins.
const library_option option_table[] = {
    {"?", option_flag, false, nullptr, -1},
    {"help", option_flag, false, nullptr, -1},
    {"version", option_flag, false, &s.version, -1},
    {"v", option_flag, false, &s.version, -1},
    {"dvorak", option_boolean, true, &s.dvorak, -1},
    {"res", option_number, true, &s.res, -1},
    {"cpl", option_number, true, &s.cpl, -1},
    {"vresx", option_number, true, &s.vresx, -1},
    {"vresy", option_number, true, &s.vresy, -1},
    {"font", option_number, true, &s.font, -1},
    {"db", option_boolean, true, &s.db, -1},
    {"fl", option_boolean, true, &s.fl, -1},
    {"historylen", option_number, false, &s.historylen, -1},
    {"hl", option_number, false, &s.historylen, -1},
    {"ml", option_boolean, false, &s.ml, -1},
    {"sound", option_boolean, false, &s.sound, -1},
    {"latin", option_boolean, false, &s.latin, -1},
    {"credits", option_boolean, false, &s.credits, -1},
    {"more", option_boolean, false, &s.more, -1},
    {"percent", option_boolean, false, &s.percent, -1},
    {"fraction", option_boolean, false, &s.fraction, -1},
    {"width", option_number, false, &s.width, -1},
    {"w", option_number, false, &s.width, -1},
    // -header before -h, or the shorter option would take it and refuse
    // "eader" as its number.
    {"header", option_number, false, nullptr, 3},
    {"height", option_number, false, &s.height, -1},
    {"h", option_number, false, &s.height, -1},
    {"border", option_boolean, false, &s.border, -1},
    {"fg", option_number, false, &s.fg, -1},
    {"bg", option_number, false, &s.bg, -1},
    {"revgrid", option_boolean, false, &s.revgrid, -1},
    {"normbg", option_boolean, false, &s.normbg, -1},
    {"normal", option_number, false, nullptr, 0},
    {"emphasis", option_number, false, nullptr, 1},
    {"preform", option_number, false, nullptr, 2},
    {"subheader", option_number, false, nullptr, 4},
    {"alert", option_number, false, nullptr, 5},
    {"note", option_number, false, nullptr, 6},
    {"blockquote", option_number, false, nullptr, 7},
    {"link", option_number, false, nullptr, 11},
    {"user1", option_number, false, nullptr, 9},
    {"user2", option_number, false, nullptr, 10},
    {"gl", option_boolean, false, &s.gl, -1},
    {"bl", option_boolean, false, &s.bl, -1},
};

// Leading blanks, a sign and decimal digits, the rest ignored; clamped to
// 32 bits.  A number is accepted when it is not 0 or the text begins with
// the digit 0 (so "x" and "" are refused but "0" is taken).
bool number_text(const char *text, int32_t *value) {
    // strtol reads into a long, which may be wider than 32 bits; the clamp keeps an out-of-range
    // value at the nearest bound instead of truncating it, so "99999999999" becomes 2147483647.
    long n = std::strtol(text, nullptr, 10);
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < INT32_MIN) n = INT32_MIN;
    *value = int32_t(n);
    // Only the first character is checked for a zero, so "0" and "00" are taken while " 0" and
    // "-0" are refused.
    return n != 0 || text[0] == '0';
}

void print_value_error(const char *program, const char *argument, const char *what) {
    // Goes to standard output like the other messages here, and marks the whole parse as failed.
    std::printf("%s: %s must be followed by %s\n", program, argument, what);
    options_error = 1;
}

// The caller must give args an array with room for every appended argument; count grows by one on
// each call.
void append(game_args *args, char *argument) { args->args[args->count++] = argument; }

// One named entry of the VM's table against argv[*i]; true when it took the
// argument (or failed on it, with options_error set).
bool vm_entry_match(int argc, char **argv, int *i, const game_option &entry, game_args *args) {
    char *arg = argv[*i];
    char *next = *i + 1 < argc ? argv[*i + 1] : nullptr;
    int32_t number;
    size_t length = std::strlen(entry.name);
    // Kind 4 takes a number either joined to the name or as the next argument: with a name "-x",
    // "-x12" is passed on alone, while "-x 12" passes both and skips the value.
    if (entry.kind == 4) {
        // For the bare name the rest is empty, which number_text refuses, so control falls through
        // to the separate-number form below.
        if (std::strncmp(arg, entry.name, length) == 0 && number_text(arg + length, &number)) {
            append(args, arg);
            return true;
        }
        if (std::strcmp(arg, entry.name) != 0) return false;
        if (next && number_text(next, &number)) {
            append(args, arg);
            append(args, next);
            // Skips the value so the main loop does not read it again as an argument.
            ++*i;
        } else {
            print_value_error(argv[0], entry.name, "a number");
        }
        // True even after an error, so the argument is not offered to later entries or to the
        // library options.
        return true;
    }
    if (std::strcmp(arg, entry.name) != 0) return false;
    switch (entry.kind) {
    case 1:
        if (next) {
            append(args, arg);
            append(args, next);
            ++*i;
        } else {
            print_value_error(argv[0], entry.name, "a value");
        }
        break;
    case 2:
        append(args, arg);
        break;
    case 3:
        append(args, arg);
        // A following argument that begins with '-' is left for the main loop; an empty next
        // argument is taken as the value.
        if (next && next[0] != '-') {
            append(args, next);
            ++*i;
        }
        break;
    // Any other kind fails the parse while still counting the argument as taken.
    default:
        options_error = 1;
        break;
    }
    return true;
}

// The VM's table against argv[*i]; true when some entry took it.
bool vm_table_match(int argc, char **argv, int *i, const game_option *table, game_args *args) {
    bool taken = false;
    // The table ends at its first entry of kind 0. An entry with an empty name collects any
    // argument that does not start with '-', but the scan goes on, so later named entries still
    // see the same argument; taken is answered only when none of them claims it.
    for (const game_option *entry = table; entry->kind != 0 && !options_error; ++entry) {
        if (entry->name[0] == '\0') {
            if (argv[*i][0] != '-') {
                append(args, argv[*i]);
                taken = true;
            }
            continue;
        }
        if (vm_entry_match(argc, argv, i, *entry, args)) return true;
    }
    return taken;
}

// The library options against argv[*i]: the first that matches sets its
// value.  A malformed value has set options_error.
void library_option_match(int argc, char **argv, int *i) {
    // Display kind 1 marks the graphics build; other kinds skip the options flagged for graphics,
    // so -res on a text screen ends as an unknown option.
    bool graphics = display_kind() == 1;
    for (const library_option &option : option_table) {
        if (option.graphics && !graphics) continue;
        // The current value lets a boolean named with no value toggle it; style-word options start
        // from 0.
        int32_t current = option.setting ? *option.setting : 0;
        int32_t value = 0;
        if (option_match(argc, argv, option.name, option.kind, i, &value, current)) {
            if (option.setting)
                *option.setting = value;
            else if (option.style >= 0)
                default_style_words[option.style] = style_word(value);
            else
                options_error = 1;
            return;
        }
        // A malformed value stops the search, so no later, shorter option retries the argument.
        if (options_error) return;
    }
    std::printf("%s: unknown option: %s\n", argv[0], argv[*i]);
    options_error = 1;
}

}  // namespace

// Matches whole words only and is case-sensitive, so "Yes" answers -1.
int32_t parse_bool(const char *text) {
    static const char *const yes[] = {"y", "yes", "on", "+"};
    static const char *const no[] = {"n", "no", "off", "-"};
    for (const char *word : yes)
        if (std::strcmp(text, word) == 0) return 1;
    for (const char *word : no)
        if (std::strcmp(text, word) == 0) return 0;
    return -1;
}

int32_t option_match(int argc, char **argv, const char *name, int kind, int *index,
                     int32_t *value, int32_t current) {
    const char *arg = argv[*index];
    size_t length = std::strlen(name);
    // The leading '-' is skipped unchecked, since options_parse calls this only for arguments that
    // begin with it. Matching is by prefix: "-w80" fails "width", whose name is not a prefix of
    // it, then matches "w" with the rest "80", setting the width to 80.
    if (arg[0] == '\0' || std::strncmp(arg + 1, name, length) != 0) return 0;
    const char *rest = arg + 1 + length;
    const char *next = *index + 1 < argc ? argv[*index + 1] : nullptr;
    switch (kind) {
    case option_flag:
        // A flag with text joined after its name does not match, so the argument goes on to later
        // options.
        if (rest[0] != '\0') return 0;
        *value = 1;
        return 1;
    case option_number: {
        const char *text = rest;
        // With no joined number, the next argument is read as the number and consumed even if it
        // is not one; at the end of the line the empty text is refused. "-width 80" sets 80 and
        // skips the "80".
        if (text[0] == '\0') {
            text = next ? next : "";
            if (next) ++*index;
        }
        if (!number_text(text, value)) {
            print_value_error(argv[0], arg, "a number");
            // Answers 0 with options_error set; the caller tells this apart from a plain mismatch
            // by that flag.
            return 0;
        }
        return 1;
    }
    case option_boolean: {
        // A joined value such as "-mlno" sets 0 and "-ml+" sets 1; any other joined text is an
        // error.
        if (rest[0] != '\0') {
            int32_t b = parse_bool(rest);
            if (b < 0) {
                print_value_error(argv[0], arg, "a boolean value");
                return 0;
            }
            *value = b;
            return 1;
        }
        // The next argument is consumed only when it reads as a boolean. Otherwise it stays for
        // the main loop and the setting is toggled from current, so "-sound -more" flips both,
        // while "-sound -" consumes the "-" and sets 0.
        int32_t b = next ? parse_bool(next) : -1;
        if (b >= 0) {
            *value = b;
            ++*index;
        } else {
            *value = !current;
        }
        return 1;
    }
    default:
        return 0;
    }
}

int32_t options_parse(int argc, char **argv, const game_option *table, game_args *args) {
    options_error = 0;
    args->count = 0;
    // argv[0] always goes first, so the VM receives its program name.
    append(args, argv[0]);
    // Each argument is offered first to the VM's table and then to the library options; a matcher
    // that consumes a value advances i itself.
    for (int i = 1; i < argc && !options_error; ++i) {
        // This also continues after an error, leaving the loop condition to end the parse.
        if (vm_table_match(argc, argv, &i, table, args) || options_error) continue;
        // An argument that no VM entry took and that has no leading '-' is an error.
        if (argv[i][0] != '-') {
            std::printf("%s: unwanted argument: %s\n", argv[0], argv[i]);
            options_error = 1;
            break;
        }
        library_option_match(argc, argv, &i);
    }
    // Answers 0 on success and 1 after any error, including -? and -help.
    return options_error;
}

// Only its latin field is read here, for the default shown in the -latin usage line.
library_settings_record options_defaults;

void options_print_usage(const char *program, const game_option *table) {
    std::printf("usage: %s [ options ... ]\n", program);
    // The game section is printed only when the table has at least one entry before its closing
    // kind 0.
    if (table->kind != 0) {
        std::printf("game options:\n");
        for (const game_option *entry = table; entry->kind != 0; ++entry)
            std::printf("  %s\n", entry->description);
    }
    std::fputs("library options:\n"
               " General options:\n"
               "  -ml BOOL: use message line (default: 'yes')\n"
               "  -historylen NUM: length of command history (default: 20)\n",
               stdout);
    // Read from options_defaults rather than fixed text, so the shown default follows whatever
    // latin value was stored there.
    std::printf("  -latin BOOL: assume latin1 codepage (default: '%s')\n",
                options_defaults.latin ? "yes" : "no");
    std::fputs("  -sound BOOL: play sound (default: 'yes')\n"
               " Appearance options:\n"
               "  -width NUM: manual screen width (if not specified, will try to measure)\n"
               "  -height NUM: manual screen height (ditto)\n"
               "  -border BOOL: draw borders between windows (default: 'no')\n"
               "  -normbg BOOL: match background to \"normal\" style (default: 'yes')\n"
               "  -fg NUM: default foreground color (default: 7)\n"
               "  -bg NUM: default background color (default: 1)\n"
               "  -normal/emphasis/preform/header/subheader/alert/note/blockquote/\n"
               "   user1/user2/link NUM:\n"
               "    individual style appearances (see config menu for defaults)\n"
               "  -revgrid BOOL: reverse text in grid (status) windows (default 'no')\n"
               "  -gl BOOL: show links in grid windows (default: 'no')\n"
               "  -bl BOOL: show links in buffer windows (default: 'yes')\n"
               " Pager options:\n"
               "  -more BOOL: display \"[MORE]\" pager (default: 'yes')\n"
               "  -fraction BOOL: display fractional pager (default: 'yes')\n"
               "  -percent BOOL: display percentage pager (default: 'no')\n",
               stdout);
    // Graphics-only options are listed only on display kind 1, the same test library_option_match
    // uses to try them.
    if (display_kind() == 1)
        std::fputs(" Allegro options:\n"
                   "  -db BOOL: reduce flicker via screen buffering (default: 'yes')\n"
                   "  -res NUM: set resolution to NUM (default: 2)\n"
                   "            see documentation for resolutions\n"
                   "  -vresx NUM: set virtual X-resolution to NUM (default: 0=use screen size)\n"
                   "  -vresy NUM: set virtual Y-resolution to NUM (default: 0=use screen size)\n"
                   "  -font NUM: use font NUM from the font datafile (default: 0=use builtin font)\n"
                   "  -cpl NUM: scale (non-builtin) font to NUM characters per line \n"
                   "            (default: 0=do not rescale)\n"
                   "  -fl: display a list of all available fonts\n"
                   "  -dvorak BOOL: Remap for dvorak keyboard (default: 'no')\n",
                   stdout);
    std::fputs("\n"
               "  -credits: display library credits\n"
               "  -version: display Glk library version\n"
               "  -help: display this list\n"
               "\nNUM values can be any number. BOOL values can be 'yes' or 'no', \n"
               "or no value to toggle.\n",
               stdout);
}
