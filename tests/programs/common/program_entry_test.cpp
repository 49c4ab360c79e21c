// The start-up order, with the real library and VM in the text build on the
// fake screen: settings before the command line, the banner and usage
// paths that never start the display, and the run paths that end in
// glk_exit after the library started (the story draws in its windows).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "glk/core/fileref.h"
#include "glk/core/settings.h"
#include "programs/classic/text_build.h"
#include "programs/common/program_entry.h"
#include "tests/support/fake_screen.h"
#include "tests/support/temp_directory.h"

namespace {

const std::string kStory = std::string(VELL_STORY_DIR) + "/hello.ulx";

std::vector<std::string> gBanners;  // the credits flag of each banner printed

int32_t logged_banner(int32_t credits) {
    gBanners.push_back("print_version " + std::to_string(credits));
    return 1;
}

// The text build with a banner that only logs.
program_build test_build() {
    program_build build = text_build(&fake_screen_driver);
    build.print_version = logged_banner;
    return build;
}

// The settings file of the run (GLKCFG names it; no GLKDIR).
void use_settings(const temp_directory &folder, const std::string &text) {
    const std::string path = folder / "glk.cfg";
    std::ofstream(path) << text;
    setenv("GLKCFG", path.c_str(), 1);
    unsetenv("GLKDIR");
}

std::string trimmed_row(int32_t row) {
    std::string text = fake_screen_row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// What the exit prompt asks its key over: whether the display started, the
// message line setting, the file prompts' default name, the story's first
// row and the prompt's row.
void show_at_exit() {
    std::fprintf(stderr, "[started %d|ml %d|name %s|%s|%s]\n", fake_screen().started ? 1 : 0,
                 library_settings.ml, default_name, trimmed_row(0).c_str(),
                 trimmed_row(fake_screen().rows - 1).c_str());
}

std::vector<char *> argv_of(std::vector<std::string> &line) {
    std::vector<char *> argv;
    for (std::string &word : line) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs the program to its end in glk_exit (the child of a death test).
[[noreturn]] void run_to_exit(std::vector<std::string> line, const std::string &settings) {
    temp_directory folder{"vell-entry"};
    use_settings(folder, settings);
    line.insert(line.begin(), "/usr/games/vell-classic");
    std::vector<char *> argv = argv_of(line);
    fake_screen_reset(80, 25);
    fake_screen_push_key(' ');
    fake_screen().on_key_get = show_at_exit;
    program_main(int(line.size()), argv.data(), test_build());
    std::_Exit(4);  // program_main returned
}

TEST(ProgramEntry, StoryRunsAfterTheLibraryStarts) {
    EXPECT_EXIT(run_to_exit({kStory}, ""), testing::ExitedWithCode(0),
                "^\\[started 1\\|ml 1\\|name vell-classic\\|Hello from vell\\.\\|"
                "Hit any key to exit\\.\\]\n$");
}

TEST(ProgramEntry, WithoutAStoryTheRunEndsThroughExit) {
    EXPECT_EXIT(run_to_exit({}, ""), testing::ExitedWithCode(0),
                "^\\[started 1\\|ml 1\\|name vell-classic\\|\\|Hit any key to exit\\.\\]\n$");
}

TEST(ProgramEntry, CommandLineStartsFromTheSettingsFile) {
    // The settings file turned the message line off; -ml toggles from there.
    EXPECT_EXIT(run_to_exit({"-ml", kStory}, "MESSAGELINE OFF\n"), testing::ExitedWithCode(0),
                "^\\[started 1\\|ml 1\\|");
    EXPECT_EXIT(run_to_exit({kStory}, "MESSAGELINE OFF\n"), testing::ExitedWithCode(0),
                "^\\[started 1\\|ml 0\\|");
}

TEST(ProgramEntry, NoProgramNameStillRuns) {
    EXPECT_EXIT(
        {
            fake_screen_reset(80, 25);
            fake_screen_push_key(' ');
            fake_screen().on_key_get = show_at_exit;
            char *argv[] = {nullptr};
            program_main(0, argv, test_build());
            std::_Exit(4);
        },
        testing::ExitedWithCode(0), "^\\[started 1\\|ml 1\\|name vell\\|");
}

TEST(ProgramEntry, BannerAndUsageNeverStartTheDisplay) {
    struct row {
        std::vector<std::string> line;
        std::vector<std::string> banners;
        const char *printed_start;
    };
    const row rows[] = {
        {{"-version"}, {"print_version 0"}, ""},
        {{"-v", "story.ulx"}, {"print_version 0"}, ""},
        {{"-credits"}, {"print_version 1"}, ""},
        {{"-help"}, {}, "usage: /usr/games/vell-classic [ options ... ]\n"},
        {{"-zz", "story.ulx"}, {},
         "/usr/games/vell-classic: unknown option: -zz\nusage: /usr/games/vell-classic"},
    };
    temp_directory folder{"vell-entry"};
    use_settings(folder, "");
    for (const row &r : rows) {
        library_settings = library_settings_record{};
        gBanners.clear();
        fake_screen_reset(80, 25);
        std::vector<std::string> line = r.line;
        line.insert(line.begin(), "/usr/games/vell-classic");
        std::vector<char *> argv = argv_of(line);
        testing::internal::CaptureStdout();
        const int status = program_main(int(line.size()), argv.data(), test_build());
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 1) << r.line[0];
        EXPECT_EQ(gBanners, r.banners) << r.line[0];
        EXPECT_FALSE(fake_screen().started) << r.line[0];
        EXPECT_EQ(printed.rfind(r.printed_start, 0), 0u) << r.line[0] << ": " << printed;
    }
}

}  // namespace
