#include "glk/setup/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glk/core/settings.h"
#include "glk/core/settings_grammar.h"
#include "glk/core/styles.h"
#include "glk/core/write_all.h"
#include "glk/setup/paths.h"
#include "glk/setup/screen_text.h"
#include "glk/windows/keymaps.h"

namespace {

// Styles are written in their order, the Hyperlink style's LINK last.
constexpr int kHyperlinkStyle = 11;

using S = library_settings_record;

// The settings settings_text writes, besides every style word that has a
// keyword.
int32_t S::*const kWrittenSettings[] = {
    &S::ml,       &S::revgrid, &S::border, &S::normbg, &S::sound, &S::more,
    &S::fraction, &S::percent, &S::fg,     &S::bg,     &S::gl,    &S::bl,
};

const char *on_off(int32_t value) { return value ? "ON" : "OFF"; }

// The reader takes only digits: a colour below 0 is written as the colour
// it draws in, its low four bits.
int32_t colour_as_written(int32_t colour) { return colour < 0 ? colour & 0xF : colour; }

bool phrase_written(const settings_phrase &phrase) {
    if (phrase.kind == phrase_kind::style_number) return true;
    for (int32_t S::*setting : kWrittenSettings)
        if (phrase.setting == setting) return true;
    return false;
}

// Whether the binding a line makes is among the current ones, all of which
// settings_text writes.  One the program does not have (a command it does
// not know, a name with a trailing blank, a file other than the one read at
// start-up) is the player's and stays as written.
bool binding_written(const std::string &line, const settings_match &m) {
    const std::string command = line.substr(m.command_at, m.command_length);
    for (int32_t i = 0; i < binding_count(); i++) {
        const key_binding *binding = binding_at(i);
        if (binding->key == m.key && command == binding->command.name) return true;
    }
    return false;
}

// Whether settings_text writes back what a phrase or a binding does.
bool match_written(const std::string &line, const settings_match &m) {
    switch (m.rule) {
    case settings_rule::phrase: return phrase_written(*m.phrase);
    case settings_rule::binding: return binding_written(line, m);
    default: return false;
    }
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
    for (int style = 0; style < kHyperlinkStyle; style++)
        if (const char *keyword = settings_style_keyword(style))
            text += text_format("%s %u\n", keyword, unsigned(default_style_words[style]));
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
    bool writes = false;
    for (size_t at = 0; at < line.size();) {
        const settings_match m = settings_match_at(line.data(), line.size(), at);
        if (m.rule != settings_rule::blanks) {
            if (!match_written(line, m)) return false;
            writes = true;
        }
        at += m.length;
    }
    return writes;
}

std::string settings_merged(const std::string &old_text) {
    std::string kept;
    for (size_t at = 0; at < old_text.size();) {
        const settings_line line = settings_line_at(old_text.data(), old_text.size(), at);
        if (!settings_line_replaced(old_text.substr(at, line.length))) {
            kept += old_text.substr(at, line.length + line.end_length);
            if (line.end_length == 0) kept += '\n';
        }
        at += line.length + line.end_length;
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
