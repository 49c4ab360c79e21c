// Fuzz target: an untrusted settings file, read as at start-up (through a
// stream, to its end) by the settings scanner, with the window system's
// command table taking the bindings.  Echoed text goes nowhere.  Whatever
// the file holds, a number setting is never left below zero (the grammar has
// no sign; too many digits stop at the largest value).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/windows/keymaps.h"
#include "programs/common/config.h"

namespace {

using S = library_settings_record;
int32_t S::*const kNumberSettings[] = {&S::width, &S::height, &S::historylen, &S::fg, &S::bg,
                                       &S::font,  &S::res,    &S::vresx,      &S::vresy, &S::cpl};

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    library_settings = library_settings_record{};
    for (auto field : kNumberSettings) library_settings.*field = 0;
    bindings_clear();
    std::vector<char> bytes(data, data + size);
    if (size == 0) {
        config_scan_text(bytes.data(), 0);
    } else {
        std::FILE *file = fmemopen(bytes.data(), size, "r");
        check(file != nullptr);
        check(config_scan(file) == 0);
        std::fclose(file);
    }
    for (auto field : kNumberSettings) check(library_settings.*field >= 0);
    return 0;
}
