// Fuzz target: an untrusted settings file, read as at start-up (through a
// stream, to its end) by the settings scanner, with the window system's
// command table taking the bindings.  Echoed text goes nowhere.  Whatever
// the file holds, a number setting is never left below zero (the grammar has
// no sign; too many digits stop at the largest value), and the file the
// configuration menu would write in its place reads back to the same
// settings, style words and bindings.
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/setup/settings_file.h"
#include "glk/windows/keymaps.h"
#include "programs/common/config.h"

namespace {

using S = library_settings_record;
int32_t S::*const kNumberSettings[] = {&S::width, &S::height, &S::historylen, &S::fg, &S::bg,
                                       &S::font,  &S::res,    &S::vresx,      &S::vresy, &S::cpl};

void check(bool holds) {
    if (!holds) std::abort();
}

// What a read left: settings, default style words and the bindings (one
// made twice means what it means once).
struct meaning {
    library_settings_record settings;
    std::vector<style_word> words;
    std::vector<std::pair<int32_t, std::string>> bindings;
};

meaning meaning_now() {
    meaning m{library_settings, std::vector<style_word>(default_style_words, default_style_words + style_count), {}};
    for (int32_t i = 0; i < binding_count(); i++) m.bindings.emplace_back(binding_at(i)->key, binding_at(i)->command.name);
    std::sort(m.bindings.begin(), m.bindings.end());
    m.bindings.erase(std::unique(m.bindings.begin(), m.bindings.end()), m.bindings.end());
    return m;
}

void start_fresh() {
    library_settings = library_settings_record{};
    for (auto field : kNumberSettings) library_settings.*field = 0;
    std::copy(style_initial_words, style_initial_words + style_count, default_style_words);
    bindings_clear();
}

bool same(const meaning &a, const meaning &b) {
    return std::memcmp(&a.settings, &b.settings, sizeof a.settings) == 0 && a.words == b.words &&
           a.bindings == b.bindings;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_fresh();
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
    const meaning read = meaning_now();
    const std::string written = settings_merged(std::string(bytes.begin(), bytes.end()));
    start_fresh();
    config_scan_text(written.data(), written.size());
    check(same(meaning_now(), read));
    return 0;
}
