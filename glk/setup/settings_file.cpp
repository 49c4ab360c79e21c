#include "glk/setup/settings_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>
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

// The settings settings_menu_text writes, besides every style word that
// has a keyword.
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

// The program's bindings, each distinct pair of key and command once, in
// the order first made, and the same pairs for looking a line's binding up.
// The names are the command table's, which outlive any binding.
using binding_pair = std::pair<library_key_code, std::string_view>;
struct distinct_bindings {
    std::vector<binding_pair> in_order;
    std::set<binding_pair> pairs;
};

distinct_bindings current_bindings() {
    distinct_bindings bindings;
    for (int32_t i = 0; i < binding_count(); i++) {
        const key_binding *binding = binding_at(i);
        const binding_pair pair{binding->key, binding->command.name};
        if (bindings.pairs.insert(pair).second) bindings.in_order.push_back(pair);
    }
    return bindings;
}

// Whether the binding a line makes is among the current ones, all of which
// the write puts first.  One the program does not have (a command it does
// not know, a name with a trailing blank, a file other than the one read at
// start-up) is the player's and stays as written.
bool binding_written(const std::string &line, const settings_match &m,
                     const distinct_bindings &bindings) {
    const std::string_view command = std::string_view(line).substr(m.command_at, m.command_length);
    return bindings.pairs.count(binding_pair{m.key, command}) != 0;
}

// Whether the write puts back what a phrase or a binding does.
bool match_written(const std::string &line, const settings_match &m,
                   const distinct_bindings &bindings) {
    switch (m.rule) {
    case settings_rule::phrase: return phrase_written(*m.phrase);
    case settings_rule::binding: return binding_written(line, m, bindings);
    default: return false;
    }
}

// Whether the write puts back all that a line does (settings_merged).
bool line_replaced(const std::string &line, const distinct_bindings &bindings) {
    bool writes = false;
    for (size_t at = 0; at < line.size();) {
        const settings_match m = settings_match_at(line.data(), line.size(), at);
        if (m.rule != settings_rule::blanks) {
            if (!match_written(line, m, bindings)) return false;
            writes = true;
        }
        at += m.length;
    }
    return writes;
}

std::string bindings_text(const distinct_bindings &bindings) {
    std::string text;
    for (const binding_pair &pair : bindings.in_order)
        text += "BINDKEY " + std::to_string(pair.first) + " " + std::string(pair.second) + "\n";
    return text;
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

// The most links followed from one name, as the system bounds the links in
// a path: a loop of links fails like any failed write.
constexpr int kLinkHops = 40;

// What a symbolic link holds; false when it cannot be read.  The system
// takes no longer target than PATH_MAX - 1 bytes.
bool link_target(const std::string &link, std::string *target) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer) return false;
    target->assign(buffer, size_t(n));
    return true;
}

// The file a name stands for: the end of its chain of symbolic links, so
// that the links stay and the file they name is the one read and replaced,
// or created there when it is not there yet (a dangling link).  A relative
// target is joined to its link's directory as it stands, not tidied
// lexically: "../x" through a linked directory means what the system makes
// of it.  A name that is not a link, or cannot be looked at, is the file
// itself; whatever is wrong with it fails later.  False for a link that
// cannot be read or a chain longer than kLinkHops.
bool file_behind(const std::string &name, std::string *file) {
    std::string path = name;
    for (int followed = 0;; followed++) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *file = path;
            return true;
        }
        std::string target;
        if (followed == kLinkHops || !link_target(path, &target)) return false;
        const std::string directory = path_directory_part(path);
        if (target[0] == '/') path = target;
        else path = (directory == "/" ? "" : directory) + "/" + target;
    }
}

}  // namespace

std::string settings_menu_text() {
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
    return text;
}

std::string settings_bindings_text() { return bindings_text(current_bindings()); }

// The layout follows from how the reader settles what the file says.  A key
// runs the first of its bindings that answers, so the program's bindings
// come before any binding a kept line makes; the last value read of a
// setting wins, so the menu's settings come after any a kept line sets.  No
// phrase crosses a line end and a binding ends at its line's end, so moving
// whole lines keeps what each of them means.  When the old file is the one
// read at start-up, its kept lines bind only pairs already written first:
// the file reads back to the same commands for each key in the same order,
// and a write after the next start gives the same bytes, however often it
// is repeated.
bool settings_merged(const std::string &old_text, std::string *text) {
    const distinct_bindings bindings = current_bindings();
    std::string merged = bindings_text(bindings);
    for (size_t at = 0; at < old_text.size();) {
        const settings_line line = settings_line_at(old_text.data(), old_text.size(), at);
        if (!line_replaced(old_text.substr(at, line.length), bindings)) {
            merged.append(old_text, at, line.length + line.end_length);
            if (line.end_length == 0) merged += '\n';
        }
        at += line.length + line.end_length;
    }
    merged += settings_menu_text();
    text->clear();
    if (merged.size() > kSettingsFileLimit) return false;
    *text = std::move(merged);
    return true;
}

int32_t settings_file_write(const char *name) {
    if (!name || !*name) return 0;
    std::string file, present, text;
    mode_t mode = 0;
    if (!file_behind(name, &file) || !read_present_text(file, &present, &mode)) return 0;
    if (!settings_merged(present, &text)) return 0;
    return replace_file(file, text, mode) ? 1 : 0;
}
