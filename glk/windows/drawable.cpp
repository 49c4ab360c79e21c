/*
 * Marks as drawable every byte with an output class and, unless latin is set, its output-map code
 * as well; LF never counts.
 */
#include "glk/windows/drawable.h"

#include "glk/core/chars.h"
#include "glk/core/settings.h"

drawable_table drawable_bytes() {
    drawable_table t{};
    for (int c = 0; c < 256; c++) {
        if (!char_output_class[c]) continue;
        t.drawable[c] = true;
        if (!library_settings.latin) t.drawable[char_output_map[c]] = true;
    }
    t.drawable[10] = false;
    return t;
}
