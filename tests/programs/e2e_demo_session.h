// A story played by vell-classic in an 80x25 tmux pane (TERM=tmux-256color),
// driven like a player would: whole commands, waiting for the story's next
// prompt.  The pane's directory is the run's working directory, so saved
// games and transcripts land there.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/tmux_pane.h"

struct story_session {
    tmux_pane pane;

    // Starts the pane's shell (false when tmux will not start).
    bool open();
    // Runs vell-classic on the story in the pane, remembering the terminal
    // modes first; after the program, the pane shows "[status N]" and
    // "TTY-SAME" or "TTY-CHANGED".
    void launch(const std::string &program, const std::string &story,
                const std::vector<std::string> &options = {});
    // The same for a story with a status line; true once the status line
    // shows.
    bool start(const std::string &program, const std::string &story,
               const std::vector<std::string> &options = {});
    // Types a command and waits until the story asks for the next one
    // (pressing a key whenever the pager holds the text); false on time-out.
    bool play(const std::string &command);
    // Waits until the story asks for a command again (after a command typed
    // by hand, or a prompt answered); false on time-out.
    bool wait_for_next_prompt();
    // Waits until `text` shows anywhere in the pane.
    bool wait_for(const std::string &text,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        return pane.wait_for_text(text, limit);
    }
    // Types into the prompt on the message line: the initial answer is
    // cleared with Ctrl-U first, then the name and Enter.
    void answer_prompt(const std::string &name) const;
    // Answers the story's "quit?" and the exit prompt; true when the program
    // ended with status 0 and the terminal modes it found.
    bool quit_and_check_terminal();

    // What the story answered to the last command: the rows between its
    // echo and the next prompt, joined with newlines.
    std::string last_reply() const;
    std::string status_line() const { return pane.row(0); }
    std::string screen() const { return pane.screen(); }
    std::string file_text(const std::string &name) const { return pane.file_text(name); }
};

// The vell-classic process working in `directory` (0 when there is none).
pid_t program_in(const std::filesystem::path &directory);
// Whether the process has ended: gone, or a zombie its parent has not
// collected yet.
bool process_ended(pid_t pid);
bool ends_within(pid_t pid, std::chrono::milliseconds limit);

// The compiled demo story and its walkthrough, one command per line.
std::string demo_story_path();
std::vector<std::string> demo_walkthrough();

// The fixture of the tests that play a story in vell-classic: the pane is
// open (the test is skipped without tmux) and the steps the tests share.
class StoryInTerminal : public testing::Test {
protected:
    story_session game;

    void SetUp() override;
    void start(const std::string &story = demo_story_path());
    void play(const std::string &command);
    // Types `command` (save, restore, transcript), waits for its prompt,
    // answers `name` and waits for the story to ask for a command again.
    void answer_file_prompt(const std::string &command, const std::string &prompt,
                            const std::string &name);
};

// The same with the demo started before each test.
class DemoInPlay : public StoryInTerminal {
protected:
    void SetUp() override {
        StoryInTerminal::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) start();
    }
};
