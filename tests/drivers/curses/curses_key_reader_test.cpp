// Raw terminal input made into keys: UTF-8, single bytes, and escape
// sequences the terminal description does not name.
#include <gtest/gtest.h>

#include <curses.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "drivers/curses/curses_key_reader.h"

namespace {

// Stands for a pause: the read that meets it gets nothing.
constexpr int32_t kPause = -2;
const std::vector<int32_t> kPaused = {kPause};

struct scripted_input {
    std::deque<int32_t> values;
};

int32_t read_script(void *context, int32_t) {
    auto *script = static_cast<scripted_input *>(context);
    if (script->values.empty()) return raw_none;
    int32_t value = script->values.front();
    script->values.pop_front();
    return value == kPause ? raw_none : value;
}

// Every key the input makes, read the way the driver reads it.
std::vector<library_key_code> keys_of(const std::vector<int32_t> &input, bool utf8) {
    scripted_input script{std::deque<int32_t>(input.begin(), input.end())};
    raw_source source{read_script, &script};
    key_reader reader;
    curses_named_key_codes named;
    std::vector<library_key_code> keys;
    for (int guard = 0; guard < 1000; guard++) {
        int32_t first = key_reader_raw(reader, source, 0);
        if (first == raw_none) {
            if (script.values.empty() && reader.read_ahead == raw_none) break;
            continue;
        }
        library_key_code key = key_reader_complete(reader, first, utf8, source, named);
        if (key != library_key_none) keys.push_back(key);
    }
    return keys;
}

std::vector<int32_t> bytes(const std::string &text) {
    std::vector<int32_t> values;
    for (unsigned char c : text) values.push_back(c);
    return values;
}

std::vector<int32_t> operator+(std::vector<int32_t> a, const std::vector<int32_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct reader_case {
    const char *what;
    std::vector<int32_t> input;
    bool utf8;
    std::vector<library_key_code> keys;
};

void PrintTo(const reader_case &c, std::ostream *out) { *out << c.what; }

class KeyReader : public testing::TestWithParam<reader_case> {};

TEST_P(KeyReader, MakesTheKeys) {
    const reader_case &c = GetParam();
    EXPECT_EQ(keys_of(c.input, c.utf8), c.keys);
}

const reader_case kCases[] = {
    // UTF-8 characters become their Latin-1 codes.
    {"accented_capitals", bytes("\xC3\x80\xC3\x88\xC3\x8B\xC3\x8F"), true,
     {0xC0, 0xC8, 0xCB, 0xCF}},
    {"o_slash_and_ascii", bytes("\xC3\xB8x"), true, {0xF8, 'x'}},
    {"beyond_latin1_is_no_key", bytes("\xE2\x82\xAC" "a\xF0\x9F\x98\x80" "b"), true, {'a', 'b'}},
    // Broken sequences are dropped; what cannot continue one starts the next key.
    {"invalid_byte", bytes("\xFF" "a\xFE\xC0\x80\xC1" "b"), true, {'a', 'b'}},
    {"stray_continuation", bytes("\x80\xBF" "a"), true, {'a'}},
    {"incomplete_before_ascii", bytes("\xC3" "a\xE2\x82" "b"), true, {'a', 'b'}},
    {"incomplete_at_a_pause", bytes("\xC3") + kPaused + bytes("b"), true, {'b'}},
    {"incomplete_at_the_end", bytes("x\xE2\x82"), true, {'x'}},
    {"lead_after_lead", bytes("\xC3\xC3\xA9"), true, {0xE9}},
    {"overlong_and_surrogate", bytes("\xE0\x80\x80\xED\xA0\x80" "c"), true, {'c'}},
    {"key_code_inside_a_character", bytes("\xC3") + std::vector<int32_t>{KEY_UP}, true, {259}},
    // Other locales: every byte is a character.
    {"bytes_in_other_locales", bytes("\xC3\xA9\xFF" "a"), false, {0xC3, 0xA9, 0xFF, 'a'}},
    // Escape alone, and sequences ncurses did not know: dropped whole.
    {"escape_alone", std::vector<int32_t>{27, kPause, 'x'}, true, {27, 'x'}},
    {"two_escapes", std::vector<int32_t>{27, 27, kPause}, true, {27, 27}},
    {"ctrl_home_on_screen", bytes("\x1B[1;5Hx"), true, {'x'}},
    {"ctrl_end_ctrl_f9_ctrl_insert", bytes("\x1B[1;5F\x1B[20;5~\x1B[2;5~y"), true, {'y'}},
    {"alt_f2", bytes("\x1B[1;3Q\x1BO3Qz"), false, {'z'}},
    {"alt_with_a_character", bytes("\x1Bx\x1B\xC3\xA9" "a"), true, {'a'}},
    {"alt_with_a_key", std::vector<int32_t>{27, KEY_UP, 'a'}, true, {'a'}},
    {"sequence_cut_by_a_pause", bytes("\x1B[1;") + kPaused + bytes("q"), true, {'q'}},
    {"sequence_cut_by_a_control", bytes("\x1B[1\r"), true, {13}},
    {"very_long_sequence", bytes("\x1B[" + std::string(100, '1') + "Hx"), true, {'x'}},
    // Tab with Shift or Ctrl is the link chooser's key.
    {"shift_tab", bytes("\x1B[Z"), true, {482}},
    {"shift_tab_known_to_ncurses", std::vector<int32_t>{KEY_BTAB}, true, {482}},
    {"ctrl_tab_modified_key_form", bytes("\x1B[27;5;9~"), true, {482}},
    {"ctrl_tab_csi_u", bytes("\x1B[9;5u\x1B[9;6u\x1B[9;2u"), true, {482, 482, 482}},
    {"alt_tab_is_no_key", bytes("\x1B[9;3u\x1B[27;3;9~"), true, {}},
    // Keys ncurses decoded pass through.
    {"key_codes", std::vector<int32_t>{KEY_LEFT, 127, KEY_F(2)}, true, {260, 8, 266}},
};

INSTANTIATE_TEST_SUITE_P(Input, KeyReader, testing::ValuesIn(kCases));

}  // namespace
