// The option parser over whole command lines: settings, story arguments,
// printed text and status, in each build.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <utility>

#include "programs/common/options.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "tests/programs/common/options_fakes.h"

namespace {

using setting = int32_t library_settings_record::*;

// One command line and what it should leave behind: the settings that differ from a fresh record,
// the status, the story arguments after the program name, and the message printed before the usage
// text when the status is nonzero.
struct options_case {
    const char *label;
    std::vector<std::string> line;  // after the program path
    int32_t kind;                   // display_kind of the build
    std::vector<std::pair<setting, int32_t>> settings;  // changed from the initial values
    int32_t status;
    std::vector<std::string> story;
    const char *message;  // printed before the usage text ("" for none)
};

// The case's label as the test's name (what ctest lists and -R finds).
void PrintTo(const options_case &c, std::ostream *out) {
    // Each byte that is not a letter or digit prints as an underscore, so "-res in the text build"
    // becomes _res_in_the_text_build.
    for (const char *p = c.label; *p; ++p)
        *out << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

// Kind 0 is the text build and kind 1 the graphics build. "credits refused" expects the boolean
// "no" to be consumed with no change. "toggle twice" flips sound back to its initial value, so no
// change is listed. "boolean words are case-sensitive" leaves "YES" as a story argument while -ml
// still toggles ml to 0.
const options_case cases[] = {
    {"attached number", {"-hl5"}, 0, {{&library_settings_record::historylen, 5}}, 0, {}, ""},
    {"short width", {"-w80"}, 0, {{&library_settings_record::width, 80}}, 0, {}, ""},
    {"longer than an option", {"-historylength"}, 0, {}, 1, {},
     "vell: -historylength must be followed by a number\n"},
    {"number in the next argument", {"-h", "30"}, 0, {{&library_settings_record::height, 30}}, 0,
     {}, ""},
    {"graphics option in the text build", {"-vresx", "640"}, 0, {}, 1, {},
     "vell: unknown option: -vresx\n"},
    {"graphics option in the graphics build", {"-vresx", "640"}, 1,
     {{&library_settings_record::vresx, 640}}, 0, {}, ""},
    {"-res in the text build", {"-res", "3"}, 0, {}, 1, {}, "vell: unknown option: -res\n"},
    {"-res in the graphics build", {"-res", "3"}, 1, {{&library_settings_record::res, 3}}, 0, {},
     ""},
    {"toggle as the last argument", {"-ml"}, 0, {{&library_settings_record::ml, 0}}, 0, {}, ""},
    {"toggle twice", {"-sound", "-sound"}, 0, {}, 0, {}, ""},
    {"toggle before the story", {"-ml", "story.ulx"}, 0, {{&library_settings_record::ml, 0}}, 0,
     {"story.ulx"}, ""},
    {"boolean word", {"-ml", "off", "story.ulx"}, 0, {{&library_settings_record::ml, 0}}, 0,
     {"story.ulx"}, ""},
    {"attached boolean", {"-mloff"}, 0, {{&library_settings_record::ml, 0}}, 0, {}, ""},
    {"boolean words are case-sensitive", {"-ml", "YES", "story.ulx"}, 0,
     {{&library_settings_record::ml, 0}}, 0, {"YES", "story.ulx"}, ""},
    {"malformed boolean", {"-mlx", "story.ulx"}, 0, {}, 1, {},
     "vell: -mlx must be followed by a boolean value\n"},
    {"credits refused", {"-credits", "no"}, 0, {}, 0, {}, ""},
    {"credits", {"-credits"}, 0, {{&library_settings_record::credits, 1}}, 0, {}, ""},
    {"negative number", {"-width", "-5"}, 0, {{&library_settings_record::width, -5}}, 0, {}, ""},
    {"zero", {"-width", "0"}, 0, {}, 0, {}, ""},
    {"not a number", {"-width", "x"}, 0, {}, 1, {}, "vell: -width must be followed by a number\n"},
    {"number missing", {"-width"}, 0, {}, 1, {}, "vell: -width must be followed by a number\n"},
    {"flag with a rest", {"-versionx"}, 0, {}, 1, {}, "vell: unknown option: -versionx\n"},
    {"-v", {"-v"}, 0, {{&library_settings_record::version, 1}}, 0, {}, ""},
    {"-version", {"-version"}, 0, {{&library_settings_record::version, 1}}, 0, {}, ""},
    {"-?", {"-?"}, 0, {}, 1, {}, ""},
    {"-help", {"-help"}, 1, {}, 1, {}, ""},
    {"two stories", {"a.ulx", "b.ulx"}, 0, {}, 0, {"a.ulx", "b.ulx"}, ""},
    {"options after the story", {"story.ulx", "-hl", "7", "-fg", "2"}, 0,
     {{&library_settings_record::historylen, 7}, {&library_settings_record::fg, 2}}, 0,
     {"story.ulx"}, ""},
    {"later option wins", {"-w", "10", "-width", "20"}, 0, {{&library_settings_record::width, 20}},
     0, {}, ""},
    {"30 digits clamp", {"-hl", "123456789012345678901234567890"}, 0,
     {{&library_settings_record::historylen, INT32_MAX}}, 0, {}, ""},
    {"30 digits negative clamp", {"-bg-123456789012345678901234567890"}, 0,
     {{&library_settings_record::bg, INT32_MIN}}, 0, {}, ""},
    {"parsing stops at the first error", {"-w", "x", "-zz", "-hl", "3"}, 0, {}, 1, {},
     "vell: -w must be followed by a number\n"},
    {"a lone hyphen", {"-"}, 0, {}, 1, {}, "vell: unknown option: -\n"},
};

// Resets the global settings and style words before each case, because options_parse writes to
// globals and the memcmp checks below compare whole records.
class OptionsTable : public ::testing::TestWithParam<options_case> {
protected:
    void SetUp() override {
        library_settings = library_settings_record{};
        std::memcpy(default_style_words, style_initial_words, sizeof default_style_words);
    }
};

// Prints the usage text for a build kind with the shipped table, giving the expected tail of a
// failing run.
std::string usage_text(int32_t kind) {
    options_fake_set_display_kind(kind);
    testing::internal::CaptureStdout();
    options_print_usage("vell", options_vm_table);
    return testing::internal::GetCapturedStdout();
}

TEST_P(OptionsTable, SettingsStoryArgumentsAndText) {
    const options_case &c = GetParam();
    // Starts from the same fresh record the fixture installed, then applies only the case's
    // changes.
    library_settings_record expected{};
    for (const auto &[field, value] : c.settings) expected.*field = value;

    options_run run = options_run_line(c.line, options_vm_table, c.kind);

    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.story_args, c.story);
    // On failure the expected output is the message followed by the full usage text. On success it
    // is the message alone, which is empty in every success case in the table.
    EXPECT_EQ(run.printed, c.status ? c.message + usage_text(c.kind) : std::string(c.message));
    // A bytewise comparison of the whole record, so a setting changed by accident fails here even
    // when the case does not name it.
    EXPECT_EQ(std::memcmp(&library_settings, &expected, sizeof expected), 0)
        << "a setting differs from what the line asks for";
    // No case in the table uses a style option, so every style word must keep its initial value.
    EXPECT_EQ(std::memcmp(default_style_words, style_initial_words, sizeof default_style_words), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, OptionsTable, ::testing::ValuesIn(cases));

// The words are reset before each option, so each run shows only its own change: 263 lands in that
// style's slot and every other slot keeps its initial word.
TEST(OptionsStyles, EachStyleOptionSetsItsDefaultWord) {
    const std::pair<const char *, int> styles[] = {
        {"-normal", 0}, {"-emphasis", 1}, {"-preform", 2}, {"-header", 3},
        {"-subheader", 4}, {"-alert", 5}, {"-note", 6}, {"-blockquote", 7},
        {"-user1", 9}, {"-user2", 10}, {"-link", 11},
    };
    for (const auto &[option, style] : styles) {
        std::memcpy(default_style_words, style_initial_words, sizeof default_style_words);
        options_run run = options_run_line({option, "263"}, options_vm_table, 0);
        EXPECT_EQ(run.status, 0) << option;
        for (int s = 0; s < style_count; ++s)
            EXPECT_EQ(default_style_words[s], s == style ? 263u : style_initial_words[s])
                << option << " style " << s;
    }
}

TEST(OptionsBoolean, WordsAreWholeAndCaseSensitive) {
    const std::pair<const char *, int32_t> words[] = {
        {"y", 1}, {"yes", 1}, {"on", 1}, {"+", 1}, {"n", 0}, {"no", 0}, {"off", 0}, {"-", 0},
        {"Y", -1}, {"yess", -1}, {"o", -1}, {"", -1}, {"true", -1},
    };
    // parse_bool answers 1, 0, or -1 when the word is not a boolean. Only whole lowercase words
    // and "+" or "-" count, so "Y", "yess" and the empty string all give -1.
    for (const auto &[word, value] : words) EXPECT_EQ(parse_bool(word), value) << word;
}

// A VM table with every kind of entry the parser knows, for the paths the
// shipped table (one nameless entry) never takes.
const game_option every_kind_table[] = {
    {"-seed", 4, "seed NUM"},
    {"-file", 1, "file NAME"},
    {"-quiet", 2, "quiet"},
    {"-log", 3, "log [NAME]"},
    {"-odd", 7, "odd"},
    {nullptr, 0, nullptr},
};

// Table entries pass through as story arguments together with what they consume. Kind 4 takes an
// attached or following number, kind 1 a value, kind 2 nothing, and kind 3 an optional value. So
// the first "-log" leaves "-hl" alone, the later "-log" takes "out", and "-hl 4" still sets
// historylen in between.
TEST(OptionsVmTable, EachKindTakesItsArguments) {
    library_settings = library_settings_record{};
    options_run run = options_run_line(
        {"-seed5", "-seed", "07", "-file", "x", "-quiet", "-log", "-hl", "4", "-log", "out"},
        every_kind_table, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.printed, "");
    EXPECT_EQ(run.story_args, (std::vector<std::string>{"-seed5", "-seed", "07", "-file", "x",
                                                        "-quiet", "-log", "-log", "out"}));
    EXPECT_EQ(library_settings.historylen, 4);
}

// Kind 7 fails with no message of its own, and a bare word fails because this table has no
// nameless entry. Each failure is followed by the usage text.
TEST(OptionsVmTable, ErrorsOfTheTable) {
    struct row {
        std::vector<std::string> line;
        std::string message;
    };
    const row rows[] = {
        {{"-seed"}, "vell: -seed must be followed by a number\n"},
        {{"-seed", "x"}, "vell: -seed must be followed by a number\n"},
        {{"-file"}, "vell: -file must be followed by a value\n"},
        {{"-odd"}, ""},
        {{"story.ulx"}, "vell: unwanted argument: story.ulx\n"},
    };
    for (const row &r : rows) {
        options_run run = options_run_line(r.line, every_kind_table, 0);
        EXPECT_EQ(run.status, 1) << r.line[0];
        // The message is checked as a prefix, then the usage text must begin right after it.
        EXPECT_EQ(run.printed.substr(0, r.message.size()), r.message) << r.line[0];
        EXPECT_EQ(run.printed.substr(r.message.size(), 6), "usage:") << r.line[0];
    }
}

}  // namespace
