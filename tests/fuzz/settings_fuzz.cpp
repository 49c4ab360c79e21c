// Fuzz target: an untrusted settings file, read as at start-up (through a
// stream, to its end) by the settings scanner.  Echoed text goes nowhere.
// Whatever the file holds, a number setting is never left below zero (the
// grammar has no sign; too many digits stop at the largest value).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/windows/keymaps.h"
#include "programs/common/config.h"

// The style words live beside the style functions, which need this.
void library_error(const char *) {}

// The scanner's side of the command table: two names bind, as in its unit
// test.  Every command handed over is read to its end (no name is longer
// than 64 characters), so one without its terminator is found.
int32_t binding_add(const char *command, library_key_code) {
    static int32_t bindings = 0;
    if (std::strlen(command) > 64) return 0;
    if (std::strcmp(command, "scroll_to_top") != 0 && std::strcmp(command, "kill_line") != 0)
        return 0;
    return ++bindings;
}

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
