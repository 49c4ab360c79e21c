// Fuzz target: an untrusted settings file, read as at start-up (through a
// stream, to its end) by the settings scanner, with the window system's
// command table taking the bindings.  Echoed text goes nowhere.  Whatever
// the file holds, a number setting is never left below zero (the grammar has
// no sign; too many digits stop at the largest value).  Then, as a player
// may, some of the menu's settings are changed (which ones is taken from the
// input) and the file is written as the configuration menu writes it.  That
// file is within the reader's limit, reads back at the next start to the
// same settings, style words and commands of each key in the same order,
// and written again after that start it comes out byte for byte the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "glk/core/settings.h"
#include "glk/core/settings_grammar.h"
#include "glk/core/styles.h"
#include "glk/setup/settings_file.h"
#include "glk/windows/keymaps.h"
#include "programs/common/config.h"
#include "tests/support/settings_read.h"

namespace {

using S = library_settings_record;
int32_t S::*const kNumberSettings[] = {&S::width, &S::height, &S::historylen, &S::fg, &S::bg,
                                       &S::font,  &S::res,    &S::vresx,      &S::vresy, &S::cpl};
// The menu's settings that are on or off.
int32_t S::*const kMenuSwitches[] = {&S::ml,   &S::revgrid,  &S::border,  &S::normbg,
                                     &S::sound, &S::more,    &S::fraction, &S::percent,
                                     &S::gl,    &S::bl};

void check(bool holds) {
    if (!holds) std::abort();
}

// What a read left: settings, default style words, and each key's commands
// in the order the key tries them.
struct meaning {
    library_settings_record settings;
    std::vector<style_word> words;
    std::map<int32_t, std::vector<std::string>> commands;
};

meaning meaning_now() {
    return meaning{library_settings,
                   std::vector<style_word>(default_style_words, default_style_words + style_count),
                   settings_commands_by_key()};
}

bool same(const meaning &a, const meaning &b) {
    return std::memcmp(&a.settings, &b.settings, sizeof a.settings) == 0 && a.words == b.words &&
           a.commands == b.commands;
}

void start_fresh() {
    library_settings = library_settings_record{};
    for (auto field : kNumberSettings) library_settings.*field = 0;
    std::copy(style_initial_words, style_initial_words + style_count, default_style_words);
    bindings_clear();
}

// Reads `text` as the program reads its settings file at start-up; a text
// the reader refuses ends the run, which the fuzzer reports.
void read_at_start_up(const std::string &text) {
    start_fresh();
    check(settings_scan_as_at_start_up(text));
}

// Changes in the menu's settings, one bit of `choice` each: the switches
// turned over, the colours and the written style words changed.  A changed
// setting that a kept line also sets shows whether the menu's value is the
// one read back.
void change_in_menu(uint32_t choice) {
    for (auto field : kMenuSwitches) {
        if (choice & 1) library_settings.*field = !(library_settings.*field);
        choice >>= 1;
    }
    if (choice & 1) library_settings.fg ^= 1;
    if (choice & 2) library_settings.bg ^= 1;
    choice >>= 2;
    for (int style = 0; style < style_count; style++, choice >>= 1)
        if ((choice & 1) && settings_style_keyword(style)) default_style_words[style] ^= 1;
}

// The changes for an input, from a hash of all of it so that any input may
// lead to any of them; one input in four changes nothing, the plain case of
// writing what was read.
uint32_t changes_chosen(const std::string &input) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : input) hash = (hash ^ c) * 16777619u;
    return hash >> 30 == 0 ? 0 : hash;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    read_at_start_up(input);
    for (auto field : kNumberSettings) check(library_settings.*field >= 0);
    change_in_menu(changes_chosen(input));
    const meaning menu = meaning_now();

    // The file written holds the bindings, the kept lines (each at most one
    // byte longer, for a line end put after the last) and the settings.
    const size_t least = settings_bindings_text().size() + settings_menu_text().size();
    std::string written;
    if (!settings_merged(input, &written)) {
        check(written.empty() && least + input.size() + 1 > kSettingsFileLimit);
        return 0;
    }
    check(written.size() <= kSettingsFileLimit);
    check(written.size() >= least && written.size() <= least + input.size() + 1);

    read_at_start_up(written);
    check(same(meaning_now(), menu));
    std::string again;
    check(settings_merged(written, &again) && again == written);
    return 0;
}
