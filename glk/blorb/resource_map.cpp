// The library's one resource map: the story file's container, kept open for
// the whole run so pictures and sounds can be found later.
#include "glk/blorb/blorb.h"

static blorb_map *sResourceMap = nullptr;

uint32_t set_resource_map(strid_t file) {
    blorb_map *map = nullptr;
    uint32_t code = blorb_open_map(file, &map);
    if (code == blorb_err_None) sResourceMap = map;
    return code;
}

blorb_map *get_resource_map() { return sResourceMap; }
