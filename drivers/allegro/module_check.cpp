// The checks on a module's song before it plays.  libxmp walks the orders
// from the first, skipping any that name no pattern; with none to land on,
// or no channels to mix, it produces nothing and loops for ever.
#include "drivers/allegro/module_check.h"

#include <xmp.h>

namespace {

constexpr int order_skip = 0xFE;
constexpr int order_end = 0xFF;

// A marker only where the module has no pattern of that number.
bool is_marker(const xmp_module &module, int order, int marker) {
    return module.xxo[order] == marker && marker >= module.pat;
}

bool names_pattern(const xmp_module &module, int order) {
    int pattern = module.xxo[order];
    if (pattern >= module.pat) return false;
    const xmp_pattern *rows = module.xxp[pattern];
    return rows && rows->rows >= 1 && rows->rows <= module_row_limit;
}

bool orders_fit(const xmp_module &module) {
    int first = 0;
    while (first < module.len && is_marker(module, first, order_skip)) ++first;
    if (first == module.len || !names_pattern(module, first)) return false;
    for (int order = first + 1; order < module.len; ++order) {
        if (is_marker(module, order, order_skip) || is_marker(module, order, order_end)) continue;
        if (!names_pattern(module, order)) return false;
    }
    return true;
}

}  // namespace

bool module_fits_player(const xmp_module &module) {
    if (module.chn < 1 || module.chn > XMP_MAX_CHANNELS) return false;
    if (module.pat < 1 || module.pat > module_pattern_limit || !module.xxp) return false;
    if (module.ins < 0 || module.ins > module_instrument_limit) return false;
    if (module.bpm < XMP_MIN_BPM) return false;
    if (module.len < 1 || module.len > XMP_MAX_MOD_LENGTH) return false;
    return orders_fit(module);
}
