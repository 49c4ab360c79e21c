#include "drivers/allegro/font_datafile.h"

#include <allegro/internal/aintern.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "drivers/allegro/font_datafile_check.h"
#include "glk/core/write_all.h"

std::vector<std::string> font_datafile_directories;

namespace {

enum class file_read { missing, read, refused };

// The whole of a regular file of at most the largest font file's size.
// Anything but a regular file (a directory, a device, a pipe) counts as
// missing, and is never read.
file_read read_whole(const std::string &name, std::vector<uint8_t> *bytes) {
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return file_read::missing;
    struct stat info;
    file_read result = file_read::refused;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = file_read::missing;
    } else if (uint64_t(info.st_size) <= kFontFileLargest) {
        bytes->resize(size_t(info.st_size));
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        if (done == bytes->size()) result = file_read::read;
    }
    close(fd);
    return result;
}

// The bytes of the first file of the search that exists; false when none
// does, or when that one cannot be read whole.
bool find_and_read(std::vector<uint8_t> *bytes) {
    const char *chosen = std::getenv("GLKFONT");
    std::string name = chosen ? chosen : "font.dat";
    std::vector<std::string> places = {name};
    if (const char *directory = std::getenv("GLKDIR")) places.push_back(directory + name);
    // A font the player named is that font or none; the shipped one is found
    // wherever the program was put.
    if (!chosen)
        for (const std::string &place : font_datafile_directories) places.push_back(place + "/" + name);
    for (const std::string &place : places) {
        file_read result = read_whole(place, bytes);
        if (result != file_read::missing) return result == file_read::read;
    }
    return false;
}

}  // namespace

// The library reads the bytes through an anonymous memory file, so that it
// reads the very bytes that were checked.
DATAFILE *font_datafile_from_bytes(const std::vector<uint8_t> &bytes) {
    std::string count_text;
    if (!font_datafile_check(bytes, &count_text)) return nullptr;
    int fd = memfd_create("vell-font", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    DATAFILE *datafile = nullptr;
    if (write_all(fd, bytes.data(), bytes.size())) datafile = load_datafile(("/proc/self/fd/" + std::to_string(fd)).c_str());
    close(fd);
    return datafile;
}

bool font_datafile_count_text(std::string *text) {
    std::vector<uint8_t> bytes;
    return find_and_read(&bytes) && font_datafile_check(bytes, text);
}

DATAFILE *font_datafile_load() {
    std::vector<uint8_t> bytes;
    return find_and_read(&bytes) ? font_datafile_from_bytes(bytes) : nullptr;
}

bool font_datafile_valid(const DATAFILE *datafile) {
    return datafile && datafile[0].type == DAT_DATA && datafile[0].dat && datafile[0].size >= 1;
}

int64_t font_datafile_count(const DATAFILE *datafile) {
    if (!font_datafile_valid(datafile)) return 0;
    // The text without its last byte, read like atoi: blanks, a sign, digits.
    const char *text = static_cast<const char *>(datafile[0].dat);
    long length = datafile[0].size - 1;
    long i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) i++;
    bool negative = i < length && text[i] == '-';
    if (i < length && (text[i] == '-' || text[i] == '+')) i++;
    int64_t count = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; i++)
        if (count < (int64_t(1) << 40)) count = count * 10 + (text[i] - '0');
    return negative ? 0 : count;
}

bool font_usable(const FONT *f) {
    if (!f || f->vtable != font_vtable_color || !f->data) return false;
    const FONT_COLOR_DATA *range = static_cast<const FONT_COLOR_DATA *>(f->data);
    if (range->begin != ' ' || range->end <= 'M' || !range->bitmaps) return false;
    for (int c = range->begin; c < range->end; c++) {
        const BITMAP *glyph = range->bitmaps[c - range->begin];
        if (!glyph || bitmap_color_depth(const_cast<BITMAP *>(glyph)) != 8) return false;
    }
    const BITMAP *m = range->bitmaps['M' - range->begin];
    return m->w >= 1 && m->h >= 1;
}

FONT *font_datafile_choose(const DATAFILE *datafile, int32_t number) {
    int64_t count = font_datafile_count(datafile);
    if (count < 1) return nullptr;
    int64_t index = int64_t(number) % (count + 1);
    if (index < 1) return nullptr;
    for (int64_t i = 1; i <= index; i++)
        if (datafile[i].type == DAT_END) return nullptr;
    const DATAFILE &object = datafile[index];
    if (object.type != DAT_FONT) return nullptr;
    FONT *f = static_cast<FONT *>(object.dat);
    return font_usable(f) ? f : nullptr;
}
