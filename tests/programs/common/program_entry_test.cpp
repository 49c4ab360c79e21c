// The start-up order, from a log that recording stand-ins for every step
// keep: settings before the command line, the banner and usage paths that
// never start the display, and the run paths that end in glk_exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glk/core/chars.h"
#include "glk/core/styles_rebuild.h"
#include "glk/glk.h"
#include "programs/common/program_entry.h"
#include "glk/core/settings.h"
#include "glk/core/stream_record.h"
#include "glk/core/styles.h"
#include "tests/support/fake_screen.h"
#include "vm/loader.h"

namespace {
std::vector<std::string> gLog;
// What parseStartupArgs answers. An answer of 0 makes the entry skip runOpenedGame and go straight
// to glk_exit.
int gHookAnswer = 1;
int32_t gSettingsFileMl = 1;  // what the settings file sets ml to
}  // namespace

style_word default_style_words[style_count];
// A single nameless entry, so a bare word on the line is taken as the story file.
const game_option gameArgumentTable[] = {
    {"", 1, "filename: The game file to load."},
    {nullptr, 0, nullptr},
};

void config_read_file() {
    gLog.push_back("config_read_file");
    // Writes into ml, so a test can tell whether the command line starts from the file's values or
    // from the fresh record.
    library_settings.ml = gSettingsFileMl;
}
const char *gameNameFromPath(const char *path) {
    gLog.push_back(std::string("gameNameFromPath ") + path);
    return "vell-classic";
}
void default_name_set(const char *name) { gLog.push_back(std::string("default_name_set ") + name); }
void program_install(const program_build &build) { screen_driver_install(build.screen); }
// Logs the credits flag: -version and -v log 0, and -credits logs 1.
int32_t logged_banner(int32_t credits) {
    gLog.push_back("print_version " + std::to_string(credits));
    return 1;
}
void style_words_copy_defaults() { gLog.push_back("style_words_copy_defaults"); }
// Logs ml as it stands when the display starts, showing the combined effect of the settings file
// and the command line.
void display_start(const char *) { gLog.push_back("display_start ml " + std::to_string(library_settings.ml)); }
void char_tables_init() { gLog.push_back("char_tables_init"); }
void windows_init() { gLog.push_back("windows_init"); }
void timer_reset() { gLog.push_back("timer_reset"); }
int parseStartupArgs(const game_args *args) {
    std::string entry = "parseStartupArgs";
    for (int i = 0; i < args->count; ++i) entry += std::string(" ") + args->args[i];
    gLog.push_back(entry);
    return gHookAnswer;
}
void runOpenedGame() { gLog.push_back("runOpenedGame"); }
void glk_exit(void) { gLog.push_back("glk_exit"); }

namespace {

// The build: only its screen and banner are reached here (installing is a
// stand-in).
const program_build kBuild = {&fake_screen_driver, nullptr, logged_banner, nullptr,
                              nullptr,             nullptr, nullptr,       nullptr};

struct entry_run {
    int status;
    std::vector<std::string> log;
    std::string printed;
};

// Resets the settings and the log, prepends a fixed program path so that the gameNameFromPath line
// in the log is predictable, and captures stdout around program_main.
entry_run run_entry(std::vector<std::string> line, int hook_answer = 1,
                    int32_t settings_file_ml = 1) {
    library_settings = library_settings_record{};
    gLog.clear();
    gHookAnswer = hook_answer;
    gSettingsFileMl = settings_file_ml;
    line.insert(line.begin(), "/usr/games/vell-classic");
    std::vector<char *> argv;
    for (std::string &word : line) argv.push_back(word.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    int status = program_main(int(line.size()), argv.data(), kBuild);
    std::string printed = testing::internal::GetCapturedStdout();
    return {status, gLog, printed};
}

// The three steps every run takes before any option acts: the settings file first, then the name
// derived from argv[0] and stored as the default.
const std::vector<std::string> settled = {
    "config_read_file",
    "gameNameFromPath /usr/games/vell-classic",
    "default_name_set vell-classic",
};

std::vector<std::string> then(std::vector<std::string> log, const std::vector<std::string> &more) {
    log.insert(log.end(), more.begin(), more.end());
    return log;
}

TEST(ProgramEntry, StoryRunsAfterTheLibraryStarts) {
    entry_run run = run_entry({"story.ulx"});
    // Style words are copied and the display is started before the character tables, windows and
    // timer. The hook sees the program path and the story, and the game runs before glk_exit.
    EXPECT_EQ(run.log, then(settled, {
                           "style_words_copy_defaults",
                           "display_start ml 1",
                           "char_tables_init",
                           "windows_init",
                           "timer_reset",
                           "parseStartupArgs /usr/games/vell-classic story.ulx",
                           "runOpenedGame",
                           "glk_exit",
                       }));
    EXPECT_EQ(run.printed, "");
}

TEST(ProgramEntry, FailedHookEndsThroughExitWithoutRunning) {
    // With a hook answer of 0, runOpenedGame never appears in the log, but glk_exit still does.
    entry_run run = run_entry({}, 0);
    EXPECT_EQ(run.log, then(settled, {
                           "style_words_copy_defaults",
                           "display_start ml 1",
                           "char_tables_init",
                           "windows_init",
                           "timer_reset",
                           "parseStartupArgs /usr/games/vell-classic",
                           "glk_exit",
                       }));
}

TEST(ProgramEntry, CommandLineStartsFromTheSettingsFile) {
    // The settings file turned the message line off; -ml toggles from there.
    entry_run run = run_entry({"-ml", "story.ulx"}, 1, 0);
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "display_start ml 1"), run.log.end());
    run = run_entry({"story.ulx"}, 1, 0);
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "display_start ml 0"), run.log.end());
}

TEST(ProgramEntry, BannerAndUsageNeverStartTheDisplay) {
    struct row {
        std::vector<std::string> line;
        std::vector<std::string> log;
        const char *printed_start;
    };
    // Every row ends with status 1 and a log that stops after the settled steps or the banner, so
    // display_start never runs. For -help and unknown options the printed text must start with the
    // usage line, naming the full program path.
    const row rows[] = {
        {{"-version"}, then(settled, {"print_version 0"}), ""},
        {{"-v", "story.ulx"}, then(settled, {"print_version 0"}), ""},
        {{"-credits"}, then(settled, {"print_version 1"}), ""},
        {{"-help"}, settled, "usage: /usr/games/vell-classic [ options ... ]\n"},
        {{"-zz", "story.ulx"}, settled,
         "/usr/games/vell-classic: unknown option: -zz\nusage: /usr/games/vell-classic"},
    };
    for (const row &r : rows) {
        entry_run run = run_entry(r.line);
        EXPECT_EQ(run.status, 1) << r.line[0];
        EXPECT_EQ(run.log, r.log) << r.line[0];
        EXPECT_EQ(run.printed.rfind(r.printed_start, 0), 0u) << r.line[0] << ": " << run.printed;
    }
}

TEST(ProgramEntry, NoProgramNameStillRuns) {
    library_settings = library_settings_record{};
    gLog.clear();
    gHookAnswer = 0;
    // argc is 0 with a null argv[0], and the entry falls back to the name "vell" for
    // gameNameFromPath. With a hook answer of 0 it still ends in glk_exit.
    char *argv[] = {nullptr};
    testing::internal::CaptureStdout();
    program_main(0, argv, kBuild);
    testing::internal::GetCapturedStdout();
    // config_read_file is logged first, so the name lookup sits at index 1.
    ASSERT_GE(gLog.size(), 2u);
    EXPECT_EQ(gLog[1], "gameNameFromPath vell");
    EXPECT_EQ(gLog.back(), "glk_exit");
}

}  // namespace
