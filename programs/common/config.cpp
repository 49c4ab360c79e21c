// The settings scanner.  At each position the longest phrase that matches
// is applied (the first listed wins a tie); blanks and newlines are
// skipped; any other character is echoed to the standard output, in a
// visible form when it is not printable ASCII, since a settings file may
// come from anywhere and must not drive the terminal.
#include "programs/common/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "glk/core/echo_visible.h"
#include "glk/windows/keymaps.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/setup/settings_file.h"

namespace {

enum class phrase_kind { number, constant, style_number };

struct config_phrase {
    const char *keyword;
    const char *word;  // the second word of a constant phrase
    phrase_kind kind;
    int32_t library_settings_record::*setting;
    int32_t value;     // the constant, or the style number
};

using S = library_settings_record;

const config_phrase sPhrases[] = {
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

// The file's text.  Plain buffers keep this unit free of library template
// code that other programs' links could pick up from it.
struct scan_text {
    const char *data;
    size_t size;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Length of `word` at `at`, matched without regard to case; 0 if absent.
size_t match_word(const scan_text &text, size_t at, const char *word) {
    size_t i = 0;
    for (; word[i]; i++)
        if (at + i >= text.size || ascii_upper(text.data[at + i]) != word[i]) return 0;
    return i;
}

size_t count_while(const scan_text &text, size_t at, bool (*test)(char)) {
    size_t end = at;
    while (end < text.size && test(text.data[end])) end++;
    return end - at;
}

// The decimal value of a run of digits, saturating at the 32-bit maximum.
uint32_t digits_value(const scan_text &text, size_t at, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; i++) {
        value = value * 10 + uint64_t(text.data[at + i] - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return uint32_t(value);
}

int32_t signed_value(uint32_t value) { return value > INT32_MAX ? INT32_MAX : int32_t(value); }

struct phrase_match {
    size_t length = 0;
    size_t value_at = 0, value_length = 0;
};

// Keyword, blanks, then a number or the second word.
phrase_match match_phrase(const scan_text &text, size_t at, const config_phrase &phrase) {
    phrase_match m;
    size_t keyword = match_word(text, at, phrase.keyword);
    if (keyword == 0) return m;
    size_t blanks = count_while(text, at + keyword, is_blank);
    if (blanks == 0) return m;
    size_t value_at = at + keyword + blanks;
    size_t value = phrase.word ? match_word(text, value_at, phrase.word)
                               : count_while(text, value_at, is_digit);
    if (value == 0) return m;
    m.length = keyword + blanks + value;
    m.value_at = value_at;
    m.value_length = value;
    return m;
}

void apply_phrase(const scan_text &text, const config_phrase &phrase, const phrase_match &m) {
    switch (phrase.kind) {
    case phrase_kind::constant: library_settings.*phrase.setting = phrase.value; break;
    case phrase_kind::number:
        library_settings.*phrase.setting = signed_value(digits_value(text, m.value_at, m.value_length));
        break;
    case phrase_kind::style_number:
        default_style_words[phrase.value] = digits_value(text, m.value_at, m.value_length);
        break;
    }
}

// BINDKEY, blanks, the key code, blanks, then the command up to the end of
// the line.
struct bindkey_match {
    size_t length = 0;
    size_t key_at = 0, key_length = 0;
    size_t command_at = 0;
};

bindkey_match match_bindkey(const scan_text &text, size_t at) {
    bindkey_match m;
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
    size_t end = command_at;
    while (end < text.size && text.data[end] != '\n') end++;
    m.length = end - at;
    m.key_at = key_at;
    m.key_length = digits;
    m.command_at = command_at;
    return m;
}

void apply_bindkey(const scan_text &text, size_t at, const bindkey_match &m) {
    size_t length = at + m.length - m.command_at;
    char *command = static_cast<char *>(std::malloc(length + 1));
    if (!command) return;
    std::memcpy(command, text.data + m.command_at, length);
    command[length] = '\0';
    library_key_code key = signed_value(digits_value(text, m.key_at, m.key_length));
    bool named = std::strlen(command) == length;
    if (!named || binding_add(command, key) == 0) {
        std::fputs("Error: command not matched ", stdout);
        for (const char *c = command; *c; c++) echo_visible((unsigned char)*c);
        std::putchar('\n');
    }
    std::free(command);
}

bool is_blank_or_newline(char c) { return is_blank(c) || c == '\n'; }

// Applies the longest rule at `at`; answers the length it took.
size_t scan_one(const scan_text &text, size_t at) {
    const config_phrase *best = nullptr;
    phrase_match best_match;
    for (const config_phrase &phrase : sPhrases) {
        phrase_match m = match_phrase(text, at, phrase);
        if (m.length > best_match.length) {
            best = &phrase;
            best_match = m;
        }
    }
    bindkey_match bind = match_bindkey(text, at);
    size_t blanks = count_while(text, at, is_blank_or_newline);
    if (bind.length > best_match.length && bind.length >= blanks) {
        apply_bindkey(text, at, bind);
        return bind.length;
    }
    if (best && best_match.length >= blanks) {
        apply_phrase(text, *best, best_match);
        return best_match.length;
    }
    if (blanks > 0) return blanks;
    echo_visible((unsigned char)text.data[at]);
    return 1;
}

// A CR that ends a line is part of the line end: dropped in place.
size_t drop_carriage_returns(char *data, size_t size) {
    size_t kept = 0;
    for (size_t i = 0; i < size; i++)
        if (!(data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')) data[kept++] = data[i];
    return kept;
}

void scan_buffer(char *data, size_t size) {
    scan_text text{data, drop_carriage_returns(data, size)};
    for (size_t at = 0; at < text.size;) at += scan_one(text, at);
}

// The whole file in one buffer (null when out of memory), or a read error.
// A file larger than kSettingsFileLimit counts as a read error rather than
// being taken into memory without bound.
char *read_whole_file(std::FILE *file, size_t *size, bool *failed) {
    size_t capacity = 4096, used = 0;
    char *data = static_cast<char *>(std::malloc(capacity));
    *failed = false;
    while (data) {
        if (used == capacity) {
            char *grown = capacity <= SIZE_MAX / 2
                              ? static_cast<char *>(std::realloc(data, capacity * 2))
                              : nullptr;
            if (!grown) {
                std::free(data);
                data = nullptr;
                break;
            }
            data = grown;
            capacity *= 2;
        }
        size_t n = std::fread(data + used, 1, capacity - used, file);
        used += n;
        if (n == 0) break;
        if (used > kSettingsFileLimit) {
            *failed = true;
            break;
        }
    }
    if (std::ferror(file)) *failed = true;
    *size = used;
    return data;
}

// Opens a settings file for reading; a directory counts as no file.  The
// open does not wait: a FIFO left in a story's folder with no writer would
// otherwise hold the start for ever.  Reads then wait as usual, so a pipe
// the player names (GLKCFG=<(...)) is read whole, and a FIFO without a
// writer reads as empty.
std::FILE *open_settings(const char *name) {
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE *file = fdopen(fd, "r");
    if (!file) close(fd);
    return file;
}

}  // namespace

void config_scan_text(const char *text, size_t size) {
    char *copy = static_cast<char *>(std::malloc(size ? size : 1));
    if (!copy) return;
    if (size) std::memcpy(copy, text, size);  // empty text may come as a null pointer
    scan_buffer(copy, size);
    std::free(copy);
}

int32_t config_scan(std::FILE *file) {
    size_t size = 0;
    bool failed = false;
    char *data = read_whole_file(file, &size, &failed);
    if (failed) {
        std::fflush(stdout);
        std::fputs("vell: the settings file could not be read\n", stderr);
        std::exit(2);
    }
    if (data) scan_buffer(data, size);
    std::free(data);
    return 0;
}

void config_read_file() {
    const char *configured = std::getenv("GLKCFG");
    const char *name = configured ? configured : "glk.cfg";
    std::FILE *file = open_settings(name);
    if (!file) {
        const char *directory = std::getenv("GLKDIR");
        if (!directory) return;
        // GLKDIR and the name run together, however long (a path too long
        // to open is simply not found).
        size_t directory_length = std::strlen(directory), name_length = std::strlen(name);
        char *joined = static_cast<char *>(std::malloc(directory_length + name_length + 1));
        if (!joined) return;
        std::memcpy(joined, directory, directory_length);
        std::memcpy(joined + directory_length, name, name_length + 1);
        file = open_settings(joined);
        std::free(joined);
        if (!file) return;
    }
    config_scan(file);
    std::fclose(file);
}
