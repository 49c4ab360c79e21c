#include "drivers/allegro/font_datafile.h"

#include <allegro/internal/aintern.h>

#include <cstdlib>
#include <string>

std::vector<std::string> font_datafile_directories;

DATAFILE *font_datafile_load() {
    const char *chosen = std::getenv("GLKFONT");
    const char *name = chosen ? chosen : "font.dat";
    DATAFILE *datafile = load_datafile(name);
    const char *directory = std::getenv("GLKDIR");
    if (!datafile && directory) datafile = load_datafile((std::string(directory) + name).c_str());
    // A font the player named is that font or none; the shipped one is found
    // wherever the program was put.
    if (chosen) return datafile;
    for (const std::string &place : font_datafile_directories) {
        if (datafile) break;
        datafile = load_datafile((place + "/" + name).c_str());
    }
    return datafile;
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
