/*
 * Writes screen captures as text, one UTF-8 line per row, under the first free numbered name. The
 * counter moves past every name tried, so the next capture starts after it.
 */
#include "drivers/curses/text_capture.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "drivers/curses/curses_glyphs.h"

namespace {
constexpr int32_t last_capture_number = 99999;
}

std::FILE *capture_file_create(int32_t *counter, std::string *name_out) {
    // A counter below 0 or above 99999 fails at once. The name needs 12 bytes plus its terminator.
    while (*counter >= 0 && *counter <= last_capture_number) {
        char name[16];
        std::snprintf(name, sizeof name, "scr%05d.txt", int(*counter));
        (*counter)++;
        // O_EXCL fails on any existing name, links included, so no file is overwritten; any other
        // error ends the search.
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;   // taken: try the next number
            return nullptr;
        }
        std::FILE *file = fdopen(fd, "w");
        if (!file) {
            close(fd);
            return nullptr;
        }
        if (name_out) *name_out = name;
        return file;
    }
    return nullptr;
}

bool capture_write_rows(std::FILE *file, const std::vector<std::vector<uint32_t>> &rows) {
    std::string line;
    for (const std::vector<uint32_t> &row : rows) {
        line.clear();
        for (uint32_t c : row) append_utf8(line, c);
        line += '\n';
        // A short write returns false and leaves the file open for the caller to close.
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
    }
    return true;
}
