// Ending signals at any moment of a story's work, end to end in tmux: a
// story that writes numbered lines to a file for ever, and one that saves a
// large memory.  The moments are drawn at random from a fixed seed and named
// in every failure.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "tests/programs/e2e_demo_session.h"
#include "tests/support/numbered_lines.h"

namespace {

using namespace std::chrono_literals;

bool wait_until(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class EndingInTerminal : public StoryInTerminal {
protected:
    std::mt19937 random{20261213};

    std::chrono::milliseconds moment(int from_ms, int to_ms) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(from_ms, to_ms)(random));
    }
    std::filesystem::path file(const std::string &name) const { return game.pane.directory / name; }
    bool file_holds(const std::string &name, const std::string &text) const {
        return game.file_text(name).find(text) != std::string::npos;
    }
    bool temporary_file_left() const {
        for (const auto &entry : std::filesystem::directory_iterator(game.pane.directory))
            if (entry.path().filename().string().rfind(".vell-save-", 0) == 0) return true;
        return false;
    }
    // Starts the story and waits until `ready` holds: the program's process
    // then, 0 when it never got there.
    pid_t launch_until(const std::string &story, const std::function<bool()> &ready) {
        game.launch(VELL_CLASSIC_PATH, VELL_STORY_DIR "/" + story);
        return wait_until(ready, 60s) ? program_in(game.pane.directory) : 0;
    }
    // The run ended as a termination ends it: by the signal, with the
    // terminal in the modes it was found in.
    bool ended_by_termination() const {
        return game.wait_for("[status " + std::to_string(128 + SIGTERM) + "]", 5s) && game.wait_for("TTY-SAME", 5s) &&
               game.pane.format("#{alternate_on}") == "0";
    }
};

// One termination at a random moment while the story writes: every run ends
// within 3 s (the late signal a second after it, then the end between two
// operations), by the signal, the terminal as it was, and the file holds
// the lines in order, none twice; the last may stop part-way, as the end
// may come between two of its characters.
TEST_F(EndingInTerminal, OneTerminationWhileWritingLeavesTheLinesInOrderOnce) {
    std::string faults;
    for (int run = 0; run < 20; run++) {
        std::filesystem::remove(file("lines.glkdata"));
        const pid_t pid = launch_until("lines.ulx", [&] {
            std::error_code e;
            return std::filesystem::file_size(file("lines.glkdata"), e) > 0 && !e;
        });
        ASSERT_GT(pid, 0) << game.screen();
        const std::chrono::milliseconds after = moment(0, 1500);
        std::this_thread::sleep_for(after);
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        const std::string at = "run " + std::to_string(run) + ", signal " + std::to_string(after.count()) + " ms in: ";
        if (!ends_within(pid, 3s)) {
            faults += at + "still running 3 s later\n";
            kill(pid, SIGKILL);
            ends_within(pid, 10s);
        } else if (!ended_by_termination()) {
            faults += at + "ended otherwise:\n" + game.screen() + "\n";
        }
        const std::string fault = numbered_lines_fault(game.file_text("lines.glkdata"), true);
        if (!fault.empty()) faults += at + fault + "\n";
    }
    EXPECT_EQ(faults, "");
}

// One termination at a random moment of a save of several seconds: the save
// is finished before the end, kept whole, and restores.  (The window's
// tests add the close button and a termination of their own.)
TEST_F(EndingInTerminal, OneTerminationDuringALargeSaveKeepsItWhole) {
    const pid_t pid = launch_until("bigsave.ulx", [&] { return file_holds("bigsave.txt", "SAVING\n"); });
    ASSERT_GT(pid, 0) << game.screen();
    const std::chrono::milliseconds after = moment(0, 800);
    std::this_thread::sleep_for(after);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const std::string at = "signal " + std::to_string(after.count()) + " ms into the save";
    // A bound that shows a hang, not a speed: on a machine running three
    // tests a core, this save has taken over a minute.
    ASSERT_TRUE(ends_within(pid, 120s)) << at;
    EXPECT_TRUE(ended_by_termination()) << at << "\n" << game.screen();
    EXPECT_FALSE(temporary_file_left()) << at;

    std::filesystem::remove(file("bigsave.txt"));
    const pid_t again = launch_until("bigsave.ulx", [&] { return file_holds("bigsave.txt", "RESTORED"); });
    ASSERT_GT(again, 0) << at << ": no restore\n" << game.screen();
    EXPECT_EQ(game.file_text("bigsave.txt"), "RESTORED OK\n") << at;
    ASSERT_EQ(kill(again, SIGTERM), 0);
    ASSERT_TRUE(ends_within(again, 10s));
}

// A second termination at a random moment of the save gives it up within a
// second or two: the old file under its name stays as it was, and nothing
// half-written is left beside it.
TEST_F(EndingInTerminal, ASecondTerminationDuringALargeSaveGivesItUp) {
    for (int run = 0; run < 2; run++) {
        std::ofstream(file("bigsave.glksave"), std::ios::binary) << "OLD SAVE";
        std::filesystem::remove(file("bigsave.txt"));
        const pid_t pid = launch_until("bigsave.ulx", [&] { return file_holds("bigsave.txt", "SAVING\n"); });
        ASSERT_GT(pid, 0) << game.screen();
        const std::chrono::milliseconds first = moment(0, 300), second = moment(200, 600);
        std::this_thread::sleep_for(first);
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        std::this_thread::sleep_for(second);
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        const std::string at = "run " + std::to_string(run) + ", signals " + std::to_string(first.count()) +
                               " ms into the save and " + std::to_string(second.count()) + " ms later";
        ASSERT_TRUE(ends_within(pid, 2s)) << at << ": the save was not given up";
        EXPECT_TRUE(ended_by_termination()) << at << "\n" << game.screen();
        EXPECT_EQ(game.file_text("bigsave.glksave"), "OLD SAVE") << at;
        EXPECT_FALSE(temporary_file_left()) << at;
    }
}

}  // namespace
