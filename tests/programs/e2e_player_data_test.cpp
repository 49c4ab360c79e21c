// Nothing a player has is lost, end to end: vell-classic in a tmux pane
// playing the demo story.  A save that fails part-way leaves the old saved
// game as it was, and every signal that ends the run gives the terminal back
// with the transcript on disk.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/programs/e2e_demo_session.h"

namespace {

class PlayerDataInTerminal : public DemoInPlay {
protected:
    // Saves under `name`, saying yes when asked to overwrite it.
    void save(const std::string &name) {
        game.pane.type_line("save");
        ASSERT_TRUE(game.wait_for("Enter saved game to store: ")) << game.screen();
        game.answer_prompt(name);
        if (game.wait_for("Overwrite \"" + name + "\"? [y/n]", std::chrono::milliseconds(1500)))
            game.pane.keys("y");
        ASSERT_TRUE(game.wait_for_next_prompt()) << game.screen();
    }
};

TEST_F(PlayerDataInTerminal, AFailedSaveLeavesTheOldSavedGameWhole) {
    play("look under pot");
    save("castle.sav");
    ASSERT_NE(game.last_reply().find("Ok."), std::string::npos) << game.screen();
    const std::string good = game.file_text("castle.sav");
    ASSERT_GT(good.size(), 200u);

    // From now on the program may write no file beyond 100 bytes.
    const pid_t pid = program_in(game.pane.directory);
    ASSERT_GT(pid, 0);
    const rlimit small = {100, 100};
    ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &small, nullptr), 0);
    play("unlock door with key");
    save("castle.sav");
    EXPECT_NE(game.last_reply().find("Save failed."), std::string::npos) << game.screen();
    const std::string after = game.file_text("castle.sav");
    EXPECT_TRUE(after == good) << "the old saved game changed: " << good.size() << " bytes before, "
                               << after.size() << " after";
    for (const auto &entry : std::filesystem::directory_iterator(game.pane.directory))
        EXPECT_EQ(entry.path().filename().string().find(".vell-save-"), std::string::npos)
            << "a temporary file was left behind";

    play("open door");
    EXPECT_NE(game.last_reply().find("You open the front door."), std::string::npos) << game.screen();
    EXPECT_TRUE(game.quit_and_check_terminal()) << game.screen();
}

struct ending_signal {
    const char *name;
    int number;
    bool interrupt_path;  // ends through the library's exit steps, status 0
};

void PrintTo(const ending_signal &s, std::ostream *out) { *out << s.name; }

class SignalsInTerminal : public PlayerDataInTerminal,
                          public testing::WithParamInterface<ending_signal> {};

// The transcript holds the turns played before the signal, the terminal is
// in the modes it was found in, and the run ends as the signal says: through
// the exit steps (status 0) or by the signal itself.
TEST_P(SignalsInTerminal, EndWithTheTerminalBackAndTheTranscriptOnDisk) {
    const ending_signal &s = GetParam();
    answer_file_prompt("transcript", "Enter transcript file to store: ", "play.log");
    play("read letter");
    const pid_t pid = program_in(game.pane.directory);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, s.number), 0);
    ASSERT_TRUE(game.wait_for("TTY-")) << game.screen();
    const std::string status = "[status " + std::to_string(s.interrupt_path ? 0 : 128 + s.number) + "]";
    EXPECT_TRUE(game.wait_for(status, std::chrono::milliseconds(100))) << game.screen();
    EXPECT_TRUE(game.wait_for("TTY-SAME", std::chrono::milliseconds(100))) << game.screen();
    EXPECT_EQ(game.pane.format("#{alternate_on}"), "0");
    const std::string log = game.file_text("play.log");
    for (const char *text : {"Start of a transcript of", ">read letter", "The letter is in Ada's"})
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignalsInTerminal,
    testing::Values(ending_signal{"TERM", SIGTERM, true}, ending_signal{"INT", SIGINT, true},
                    ending_signal{"QUIT", SIGQUIT, true}, ending_signal{"USR1", SIGUSR1, false},
                    ending_signal{"USR2", SIGUSR2, false}, ending_signal{"ALRM", SIGALRM, false},
                    ending_signal{"VTALRM", SIGVTALRM, false}, ending_signal{"PROF", SIGPROF, false},
                    ending_signal{"XCPU", SIGXCPU, false}, ending_signal{"POLL", SIGPOLL, false},
                    ending_signal{"SYS", SIGSYS, false}, ending_signal{"RTMIN", SIGRTMIN, false}),
    [](const testing::TestParamInfo<ending_signal> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// One way out, for a story that never waits: a signal sent to the program,
// or (0) the terminal closed.
struct busy_ending {
    const char *name;
    int signal_number;
};

void PrintTo(const busy_ending &e, std::ostream *out) { *out << e.name; }

class BusyStoryInTerminal : public StoryInTerminal,
                            public testing::WithParamInterface<busy_ending> {};

// A story that writes a line to a file and then computes for ever, never
// coming back to a wait: one way out ends it within seconds, with the line
// on disk.  A signal leaves the terminal as it was found; a closed terminal
// has nothing to give back.
TEST_P(BusyStoryInTerminal, OneWayOutEndsItWithTheLineOnDisk) {
    const busy_ending &e = GetParam();
    game.launch(VELL_CLASSIC_PATH, VELL_STORY_DIR "/busy.ulx");
    ASSERT_TRUE(game.wait_for("BUSY")) << game.screen();
    game.pane.keys("x");
    ASSERT_TRUE(game.wait_for("COUNTING")) << game.screen();
    const pid_t pid = program_in(game.pane.directory);
    ASSERT_GT(pid, 0);
    if (e.signal_number != 0)
        ASSERT_EQ(kill(pid, e.signal_number), 0);
    else
        game.pane.tmux({"kill-server"});
    EXPECT_TRUE(ends_within(pid, std::chrono::seconds(3))) << "still running";
    EXPECT_EQ(game.file_text("busy.txt"), "BUSY LINE\n");
    if (e.signal_number == 0) return;
    const std::string status = "[status " + std::to_string(128 + e.signal_number) + "]";
    EXPECT_TRUE(game.wait_for(status)) << game.screen();
    EXPECT_TRUE(game.wait_for("TTY-SAME")) << game.screen();
    EXPECT_EQ(game.pane.format("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(Ways, BusyStoryInTerminal,
                         testing::Values(busy_ending{"TERM", SIGTERM}, busy_ending{"HUP", SIGHUP},
                                         busy_ending{"ClosedTerminal", 0}),
                         [](const testing::TestParamInfo<busy_ending> &info) {
                             return std::string(info.param.name);
                         });

// The player is at work in the shell escape: a termination does not end the
// program under the shell, which goes on answering; the program ends
// through its exit steps once the shell is left.
TEST_F(PlayerDataInTerminal, ATerminationWaitsForTheShellToBeLeft) {
    game.pane.keys("C-z");
    game.pane.type_line("echo in-the-shell-$((6*7))");
    ASSERT_TRUE(game.wait_for("in-the-shell-42")) << game.screen();
    const pid_t pid = program_in(game.pane.directory);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_FALSE(ends_within(pid, std::chrono::milliseconds(2500)));
    game.pane.type_line("echo still-answering-$((6*7))");
    EXPECT_TRUE(game.wait_for("still-answering-42")) << game.screen();
    game.pane.type_line("exit");
    EXPECT_TRUE(game.wait_for("[status 0]")) << game.screen();
    EXPECT_TRUE(game.wait_for("TTY-SAME")) << game.screen();
}

}  // namespace
