/*
 * Supplies the parts of the option parser's world that a test controls: a display kind reported
 * through a copy of the fake screen driver, and a VM argument table with one nameless entry.
 * options_run_line builds an argv with the program name first and installs a driver that answers
 * the chosen kind. It then parses under captured stdout, prints the usage text when the status is
 * nonzero, and collects the story arguments that follow slot 0.
 */
#include "tests/programs/common/options_fakes.h"

#include <gtest/gtest.h>

#include "programs/common/options.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "tests/support/fake_screen.h"

int32_t options_fake_display_kind = 0;

namespace {
int32_t fake_display_kind() { return options_fake_display_kind; }
screen_driver with_fake_display_kind() {
    screen_driver driver = fake_screen_driver;
    driver.display_kind = fake_display_kind;
    return driver;
}
// Built once, during static initialization, so the pointer handed to screen_driver_install stays
// valid for every later test.
const screen_driver kOptionsScreen = with_fake_display_kind();
}  // namespace

void options_fake_set_display_kind(int32_t kind) {
    options_fake_display_kind = kind;
    screen_driver_install(&kOptionsScreen);
}

const game_option options_vm_table[] = {
    {"", 1, "filename: The game file to load."},
    {nullptr, 0, nullptr},
};

options_run options_run_line(std::vector<std::string> line, const game_option *table,
                             int32_t kind) {
    options_fake_set_display_kind(kind);
    line.insert(line.begin(), "vell");
    std::vector<char *> argv;
    for (std::string &word : line) argv.push_back(word.data());
    argv.push_back(nullptr);
    // One slot per word, the program name included, so the collected arguments can hold the whole
    // line.
    std::vector<char *> slots(line.size());
    game_args args{0, slots.data()};

    options_run run;
    testing::internal::CaptureStdout();
    run.status = options_parse(int(line.size()), argv.data(), table, &args);
    if (run.status) options_print_usage(argv[0], table);
    run.printed = testing::internal::GetCapturedStdout();
    EXPECT_GE(args.count, 1);
    if (args.count >= 1) {
        EXPECT_EQ(args.args[0], argv[0]);
    }
    for (int i = 1; i < args.count; ++i) run.story_args.push_back(args.args[i]);
    return run;
}
