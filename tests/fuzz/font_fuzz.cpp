// Fuzz target: an untrusted font datafile as the program takes it at
// start-up.  The check decides; whatever it accepts then goes through the
// graphics library's own loader, the choice of each font the count names,
// the conversions (scaling to characters per line, fixed width) and a line
// of text drawn with the result, none of which may fault, leak or take
// memory without bound.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "drivers/allegro/font_convert.h"
#include "drivers/allegro/font_datafile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    set_uformat(U_ASCII);
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    set_color_depth(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DATAFILE *datafile = font_datafile_from_bytes(std::vector<uint8_t>(data, data + size));
    if (!datafile) return 0;
    BITMAP *surface = create_bitmap(320, 200);
    int64_t count = font_datafile_count(datafile);
    for (int32_t number = 1; number <= count && number <= 4; number++) {
        FONT *chosen = font_datafile_choose(datafile, number);
        if (!chosen) continue;
        for (int32_t cpl : {0, 40}) {
            FONT *prepared = font_prepare(chosen, cpl, 320, 200);
            textout_ex(surface, prepared, "M i \xE9 ~", 0, 0, 1, 0);
            if (prepared != chosen) destroy_font(prepared);
        }
    }
    destroy_bitmap(surface);
    unload_datafile(datafile);
    return 0;
}
