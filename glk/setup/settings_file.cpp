#include "glk/setup/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/core/write_all.h"
#include "glk/setup/paths.h"
#include "glk/setup/screen_text.h"
#include "glk/windows/keymaps.h"

namespace {

struct style_keyword {
    const char *keyword;
    int style;
};

// In the order they are written; Input (8) has no keyword.
const style_keyword kStyleKeywords[] = {
    {"NORMAL", 0},    {"EMPHASIS", 1}, {"PREFORMATTED", 2}, {"HEADER", 3},
    {"SUBHEADER", 4}, {"ALERT", 5},    {"NOTE", 6},         {"BLOCKQUOTE", 7},
    {"USER1", 9},     {"USER2", 10},
};
constexpr int kHyperlinkStyle = 11;

// The first words of every phrase settings_text writes but BINDKEY, whose
// lines are replaced only when they bind (binds_known_command).
const char *const kReplacedKeywords[] = {
    "MESSAGELINE", "REVERSE", "NORMAL",   "BORDER",     "NORMALIZE",  "DEFAULT",
    "SOUND",       "MORE",    "FRACT",    "PERCENT",    "FOREGROUND", "BACKGROUND",
    "EMPHASIS",    "PREFORMATTED", "HEADER", "SUBHEADER", "ALERT",    "NOTE",
    "BLOCKQUOTE",  "USER1",   "USER2",    "GRIDLINK",   "BUFFERLINK", "LINK",
};

const char *on_off(int32_t value) { return value ? "ON" : "OFF"; }

// The reader takes only digits: a colour below 0 is written as the colour
// it draws in, its low four bits.
int32_t colour_as_written(int32_t colour) { return colour < 0 ? colour & 0xF : colour; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string first_word(const std::string &line) {
    size_t at = 0;
    while (at < line.size() && is_blank(line[at])) at++;
    std::string word;
    while (at < line.size() && !is_blank(line[at])) word += ascii_upper(line[at++]);
    return word;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t skip_while(const std::string &line, size_t at, bool (*test)(char)) {
    while (at < line.size() && test(line[at])) at++;
    return at;
}

// Whether a BINDKEY line makes a binding when read: the keyword, blanks, the
// key code, blanks, then a command of the command table up to the end of the
// line (trailing blanks count, as the reader takes them).  Those bindings
// are among the ones settings_text writes; a line that binds nothing (a
// command this program does not know, a misspelt line) is the player's and
// stays as it was written.
bool binds_known_command(const std::string &line) {
    size_t at = skip_while(line, 0, is_blank) + 7;  // after the keyword
    size_t next = skip_while(line, at, is_blank);
    if (next == at) return false;
    at = skip_while(line, next, is_digit);
    if (at == next) return false;
    next = skip_while(line, at, is_blank);
    if (next == at) return false;
    const std::string command = line.substr(next);
    for (const command_entry *c = command_table; c->name; c++)
        if (command == c->name) return true;
    return false;
}

// Reads the open file to its end into `text`; false on a read error or once
// it holds more than kSettingsFileLimit bytes (the file may grow while it
// is read).
bool read_within_limit(int fd, std::string *text) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        text->append(chunk, size_t(n));
        if (text->size() > kSettingsFileLimit) return false;
    }
}

// A line of a settings file: its text's length, whether it ended in CR LF,
// and where the next line starts.  LF, CR LF and a lone CR each end a line.
struct text_line {
    size_t length;
    bool crlf;
    size_t next;
};

text_line line_at(const std::string &text, size_t at) {
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    return {end - at, crlf, end + (crlf ? 2 : 1)};
}

// The present text of the file about to be replaced ("" when there is none
// yet); false when it exists but cannot be read or may not be written.  Only
// a regular file is read or replaced: a device gives bytes without end
// (/dev/zero) and a FIFO waits for a writer, and the rename would put a plain
// file in the place of either.  The type is looked at again on the open
// descriptor (opened without waiting), so a name swapped in between is
// refused the same way.  A file larger than the start-up reader takes is
// refused by its size before any of it is read.
bool read_present_text(const std::string &name, std::string *text, mode_t *mode) {
    struct stat info;
    if (stat(name.c_str(), &info) != 0) {
        const mode_t mask = umask(0);
        umask(mask);
        *mode = 0666 & ~mask;
        return errno == ENOENT;
    }
    if (!S_ISREG(info.st_mode) || access(name.c_str(), W_OK) != 0) return false;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                          uintmax_t(info.st_size) <= kSettingsFileLimit;
    *mode = info.st_mode & 07777;
    const bool read_whole = readable && read_within_limit(fd, text);
    close(fd);
    return read_whole;
}

bool replace_file(const std::string &name, const std::string &text, mode_t mode) {
    std::string pattern = path_directory_part(name) + "/.vell-settings-XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = write_all(fd, text.data(), text.size()) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && rename(temporary.data(), name.c_str()) == 0) return true;
    unlink(temporary.data());
    return false;
}

// The file a name stands for: a symbolic link's target, so that the link
// itself stays.
std::string file_behind(const char *name) {
    struct stat info;
    if (lstat(name, &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char *real = realpath(name, nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return name;
}

}  // namespace

std::string settings_text() {
    const library_settings_record &s = library_settings;
    std::string text;
    text += text_format("MESSAGELINE %s\n", on_off(s.ml));
    text += text_format("%s GRID\n", s.revgrid ? "REVERSE" : "NORMAL");
    text += text_format("BORDER %s\n", on_off(s.border));
    text += text_format("%s BACKGROUND\n", s.normbg ? "NORMALIZE" : "DEFAULT");
    text += text_format("SOUND %s\n", on_off(s.sound));
    text += text_format("MORE %s\n", on_off(s.more));
    text += text_format("FRACT %s\n", on_off(s.fraction));
    text += text_format("PERCENT %s\n", on_off(s.percent));
    text += text_format("FOREGROUND %d\n", colour_as_written(s.fg));
    text += text_format("BACKGROUND %d\n", colour_as_written(s.bg));
    // Style words are written unsigned: every word reads back as it was,
    // lock bits and all.
    for (const style_keyword &k : kStyleKeywords)
        text += text_format("%s %u\n", k.keyword, unsigned(default_style_words[k.style]));
    text += text_format("GRIDLINK %s\n", on_off(s.gl));
    text += text_format("BUFFERLINK %s\n", on_off(s.bl));
    text += text_format("LINK %u\n", unsigned(default_style_words[kHyperlinkStyle]));
    for (int32_t i = 0; i < binding_count(); i++) {
        const key_binding *binding = binding_at(i);
        text += text_format("BINDKEY %d %s\n", int(binding->key), binding->command.name);
    }
    return text;
}

bool settings_line_replaced(const std::string &line) {
    const std::string word = first_word(line);
    if (word == "BINDKEY") return binds_known_command(line);
    for (const char *keyword : kReplacedKeywords)
        if (word == keyword) return true;
    return false;
}

std::string settings_merged(const std::string &old_text) {
    std::string kept;
    for (size_t at = 0; at < old_text.size();) {
        const text_line line = line_at(old_text, at);
        const std::string text = old_text.substr(at, line.length);
        if (!settings_line_replaced(text)) kept += text + (line.crlf ? "\r\n" : "\n");
        at = line.next;
    }
    return kept + settings_text();
}

int32_t settings_file_write(const char *name) {
    if (!name || !*name) return 0;
    const std::string target = file_behind(name);
    std::string present;
    mode_t mode = 0;
    if (!read_present_text(target, &present, &mode)) return 0;
    return replace_file(target, settings_merged(present), mode) ? 1 : 0;
}
