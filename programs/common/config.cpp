// The settings scanner: each rule the grammar matches is applied in turn;
// blanks and line ends are skipped; any other character is echoed to the
// standard output, in a visible form when it is not printable ASCII, since a
// settings file may come from anywhere and must not drive the terminal.
#include "programs/common/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "glk/core/echo_visible.h"
#include "glk/windows/keymaps.h"
#include "glk/core/settings.h"
#include "glk/core/settings_grammar.h"
#include "glk/core/styles.h"
#include "glk/setup/settings_file.h"

namespace {

void apply_phrase(const settings_match &m) {
    const settings_phrase &phrase = *m.phrase;
    switch (phrase.kind) {
    case phrase_kind::constant: library_settings.*phrase.setting = phrase.value; break;
    case phrase_kind::number: library_settings.*phrase.setting = settings_signed(m.number); break;
    case phrase_kind::style_number: default_style_words[phrase.value] = m.number; break;
    }
}

void apply_binding(const char *text, const settings_match &m) {
    char *command = static_cast<char *>(std::malloc(m.command_length + 1));
    if (!command) return;
    std::memcpy(command, text + m.command_at, m.command_length);
    command[m.command_length] = '\0';
    bool named = std::strlen(command) == m.command_length;
    if (!named || binding_add(command, m.key) == 0) {
        std::fputs("Error: command not matched ", stdout);
        for (const char *c = command; *c; c++) echo_visible((unsigned char)*c);
        std::putchar('\n');
    }
    std::free(command);
}

void scan_buffer(const char *text, size_t size) {
    for (size_t at = 0; at < size;) {
        const settings_match m = settings_match_at(text, size, at);
        switch (m.rule) {
        case settings_rule::phrase: apply_phrase(m); break;
        case settings_rule::binding: apply_binding(text, m); break;
        case settings_rule::blanks: break;
        case settings_rule::other: echo_visible((unsigned char)text[at]); break;
        }
        at += m.length;
    }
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
    if (size) scan_buffer(text, size);  // empty text may come as a null pointer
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
