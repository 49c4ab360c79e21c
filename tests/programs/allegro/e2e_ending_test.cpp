// vell-allegro ended from outside at any moment of a story's work, end to
// end on a virtual X server: a story that writes numbered lines for ever, a
// save of a large memory ended by the close button or a termination, and
// signals sent while the shell escape runs.  Each case is its own CTest
// entry on its own server (under_xvfb.sh); the moments are drawn from a
// fixed seed and named in every failure.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/programs/allegro/allegro_session.h"
#include "tests/support/numbered_lines.h"

namespace {

constexpr unsigned kSeed = 20261214;

std::chrono::milliseconds moment(std::mt19937 &random, int from_ms, int to_ms) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(from_ms, to_ms)(random));
}

bool file_holds(const allegro_run &run, const std::string &name, const std::string &text) {
    return run.file_text(name).find(text) != std::string::npos;
}

bool file_has_bytes(const std::filesystem::path &path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

bool temporary_save_left(const allegro_run &run) {
    for (const auto &entry : std::filesystem::directory_iterator(run.directory))
        if (entry.path().filename().string().rfind(".vell-save-", 0) == 0) return true;
    return false;
}

// One termination at a random moment while the story writes: every run ends
// within 3 s (the late signal a second after it, then the end between two
// operations) by the signal, and the file holds the lines in order, none
// twice; the last may stop part-way, as the end may fall between two of its
// characters.  A block written twice or a program that never ends shows
// here.
TEST(AllegroEnding, OneTerminationWhileWritingLeavesTheLinesInOrderOnce) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run (CTest does)";
    constexpr int kRuns = 20;
    std::mt19937 random(kSeed);
    int hung = 0, ended_otherwise = 0, faulty_files = 0;
    std::string faults;
    for (int n = 0; n < kRuns; n++) {
        allegro_run run;   // a hung program is killed when it goes
        ASSERT_TRUE(run.start_window({VELL_STORY_DIR "/lines.ulx"})) << "run " << n << "\n" << run.report();
        ASSERT_TRUE(wait_until([&] { return file_has_bytes(run.directory / "lines.glkdata"); }))
            << "run " << n << ": nothing written\n" << run.report();
        const std::chrono::milliseconds after = moment(random, 0, 1500);
        std::this_thread::sleep_for(after);
        ASSERT_EQ(kill(run.pid, SIGTERM), 0) << "run " << n << ": the program ended by itself\n" << run.report();
        const std::string at = "run " + std::to_string(n) + ", SIGTERM " + std::to_string(after.count()) + " ms in: ";
        if (!run.wait_for_exit(3s)) {
            hung++;
            faults += at + "still running 3 s later\n";
        } else if (run.status != 128 + SIGTERM) {
            ended_otherwise++;
            faults += at + "ended otherwise, " + run.report() + "\n";
        }
        const std::string fault = numbered_lines_fault(run.file_text("lines.glkdata"), true);
        if (!fault.empty()) {
            faulty_files++;
            faults += at + fault + "\n";
        }
    }
    EXPECT_EQ(faults, "") << "seed " << kSeed << ": of " << kRuns << " runs " << hung << " hung, " << ended_otherwise
                          << " ended otherwise and " << faulty_files << " left a faulty file";
}

// The close button or one termination at a random moment of a save of
// several seconds: the run ends by the signal once the save is done, the
// save is whole under its name with no temporary file beside it, and a
// second run restores it.
enum class save_way { close_button, termination };

struct save_case {
    const char *name;
    save_way way;
};

class AllegroLargeSave : public ::testing::TestWithParam<save_case> {};

TEST_P(AllegroLargeSave, TheEndWaitsForTheSaveAndItRestores) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run (CTest does)";
    const save_case &c = GetParam();
    const unsigned seed = kSeed + unsigned(c.way);
    std::mt19937 random(seed);
    allegro_run saving;
    ASSERT_TRUE(saving.start_window({VELL_STORY_DIR "/bigsave.ulx"})) << saving.report();
    ASSERT_TRUE(wait_until([&] { return file_holds(saving, "bigsave.txt", "SAVING\n"); }))
        << saving.file_text("bigsave.txt") << "\n" << saving.report();
    const std::chrono::milliseconds after = moment(random, 0, 800);
    std::this_thread::sleep_for(after);
    // Else the moment fell after the save and the case shows nothing.
    ASSERT_FALSE(file_holds(saving, "bigsave.txt", "SAVED\n")) << after.count() << " ms: the save was over";
    if (c.way == save_way::close_button)
        ASSERT_TRUE(x11_probe::request_close(saving.window.id));
    else
        ASSERT_EQ(kill(saving.pid, SIGTERM), 0);
    const std::string at = std::string(c.name) + " " + std::to_string(after.count()) + " ms into the save (seed " +
                           std::to_string(seed) + ")";
    // Bounds that show a hang, not a speed: on a machine running three
    // tests a core, this save has taken over a minute.
    ASSERT_TRUE(saving.wait_for_exit(120s)) << at << ": still running";
    EXPECT_EQ(saving.status, 128 + SIGTERM) << at << "\n" << saving.report();
    EXPECT_FALSE(temporary_save_left(saving)) << at;
    ASSERT_TRUE(std::filesystem::exists(saving.directory / "bigsave.glksave"))
        << at << ": no save; the story said\n" << saving.file_text("bigsave.txt");

    allegro_run restoring;
    std::filesystem::copy_file(saving.directory / "bigsave.glksave", restoring.directory / "bigsave.glksave");
    ASSERT_TRUE(restoring.start_window({VELL_STORY_DIR "/bigsave.ulx"})) << at << "\n" << restoring.report();
    ASSERT_TRUE(wait_until([&] { return file_holds(restoring, "bigsave.txt", "RESTORED"); }, 120s))
        << at << ": no restore; the story said\n" << restoring.file_text("bigsave.txt") << "\n" << restoring.report();
    EXPECT_EQ(restoring.file_text("bigsave.txt"), "RESTORED OK\n") << at;
    // The restored story waits for a key: one termination ends it there.
    ASSERT_EQ(kill(restoring.pid, SIGTERM), 0);
    ASSERT_TRUE(restoring.wait_for_exit(30s));
    EXPECT_EQ(restoring.status, 0) << restoring.report();
}

const save_case kSaveCases[] = {
    {"CloseButtonDuringTheSave", save_way::close_button},
    {"SIGTERMDuringTheSave", save_way::termination},
};

INSTANTIATE_TEST_SUITE_P(Ways, AllegroLargeSave, ::testing::ValuesIn(kSaveCases),
                         [](const ::testing::TestParamInfo<save_case> &info) { return info.param.name; });

// The story's log (events.txt) holds `entry` as a line.
bool log_has(const allegro_run &run, const std::string &entry) {
    return ("\n" + run.file_text("events.txt")).find("\n" + entry + "\n") != std::string::npos;
}

struct shell_case {
    const char *name;
    int signal_number;
};

class AllegroShellEscape : public ::testing::TestWithParam<shell_case> {};

// An ending signal while the shell escape runs waits for the shell: the
// program neither ends under the shell nor ends it, and once the shell is
// left the run ends through its interrupt path.
TEST_P(AllegroShellEscape, ASignalWaitsUntilTheShellIsLeft) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run (CTest does)";
    const shell_case &c = GetParam();
    allegro_run run;
    const std::filesystem::path shell = run.directory / "shell.sh";
    const std::string in_shell = (run.directory / "in-shell").string();
    const std::string leave = (run.directory / "leave").string();
    {
        // Also leaves when the run's directory goes or after a minute or
        // so, so that a failed test leaves no shell behind.
        std::ofstream script(shell);
        script << "#!/bin/sh\ntouch '" << in_shell << "'\nn=0\nwhile [ -d '" << run.directory.string()
               << "' ] && [ ! -e '" << leave << "' ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n + 1)); done\n";
    }
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    ASSERT_TRUE(run.start_window({VELL_STORY_DIR "/key_events.ulx"}, {"COMSPEC=" + shell.string()}))
        << run.report();
    ASSERT_TRUE(wait_until([&] { return log_has(run, "READY"); })) << run.report();
    run.key("ctrl+z");
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(in_shell); })) << run.report();
    ASSERT_EQ(kill(run.pid, c.signal_number), 0);
    EXPECT_FALSE(run.wait_for_exit(2s)) << c.name << " ended the run under the shell\n" << run.report();
    std::ofstream(leave).close();
    ASSERT_TRUE(run.wait_for_exit(30s)) << c.name << ": still running after the shell was left";
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.report();
}

const shell_case kShellCases[] = {
    {"SIGTERMInTheShell", SIGTERM},
    {"SIGINTInTheShell", SIGINT},
    {"SIGQUITInTheShell", SIGQUIT},
};

INSTANTIATE_TEST_SUITE_P(Signals, AllegroShellEscape, ::testing::ValuesIn(kShellCases),
                         [](const ::testing::TestParamInfo<shell_case> &info) { return info.param.name; });

}  // namespace
