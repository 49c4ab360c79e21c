// The demo story end to end in a terminal, through the binary scripts/play
// starts: the status line, saving to a typed name, restoring, undo, a
// transcript, quitting with the terminal left as it was; and the
// walkthrough to the winning end.
#include <gtest/gtest.h>

#include "tests/programs/e2e_demo_session.h"

namespace {

class DemoInTerminal : public DemoInPlay {
protected:
    // The room at the left of the status line and the move count at its end.
    void expect_status(const std::string &room, int moves) {
        std::string status = game.status_line();
        EXPECT_EQ(status.rfind(" " + room + " ", 0), 0u) << status;
        std::string tail = "Moves: " + std::to_string(moves);
        EXPECT_EQ(status.substr(status.find_last_not_of(' ') + 1 - tail.size(), tail.size()), tail)
            << status;
    }
};

TEST_F(DemoInTerminal, SaveRestoreUndoTranscriptAndQuit) {
    expect_status("Hill Path", 0);
    play("read letter");
    play("look under pot");
    expect_status("Hill Path", 2);

    answer_file_prompt("save", "Enter saved game to store: vell-classic.sav", "before.sav");
    EXPECT_NE(game.last_reply().find("Ok."), std::string::npos) << game.screen();
    std::string saved = game.file_text("before.sav");
    ASSERT_GE(saved.size(), 12u);
    EXPECT_EQ(saved.substr(0, 4), "FORM");
    EXPECT_EQ(saved.substr(8, 4), "IFZS");

    play("unlock door with key");
    play("open door");
    play("north");
    expect_status("Entrance Hall", 5);

    // The prompt now offers the name saved to: Enter takes it.
    game.pane.type_line("restore");
    ASSERT_TRUE(game.wait_for("Enter saved game to load: before.sav")) << game.screen();
    game.pane.keys("Enter");
    ASSERT_TRUE(game.wait_for_next_prompt()) << game.screen();
    expect_status("Hill Path", 2);
    play("open door");
    EXPECT_NE(game.last_reply().find("The front door seems to be locked."), std::string::npos)
        << game.screen();

    play("unlock door with key");
    expect_status("Hill Path", 4);
    play("undo");
    EXPECT_NE(game.last_reply().find("[Previous turn undone.]"), std::string::npos)
        << game.screen();
    expect_status("Hill Path", 3);
    play("open door");
    EXPECT_NE(game.last_reply().find("The front door seems to be locked."), std::string::npos)
        << game.screen();

    answer_file_prompt("script", "Enter transcript file to store: before.scr", "session.txt");
    play("examine pot");
    play("script off");
    std::string transcript = game.file_text("session.txt");
    EXPECT_NE(transcript.find(">examine pot"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("A heavy clay pot"), std::string::npos) << transcript;

    EXPECT_TRUE(game.quit_and_check_terminal()) << game.screen();
}

TEST_F(DemoInTerminal, WalkthroughWins) {
    std::vector<std::string> commands = demo_walkthrough();
    ASSERT_EQ(commands.size(), 24u);
    for (const std::string &command : commands) play(command);
    EXPECT_TRUE(game.wait_for("*** You have won ***")) << game.screen();
    EXPECT_TRUE(game.wait_for("In that game you scored 30 out of a possible 30, in 24 turns."))
        << game.screen();
    game.pane.type_line("quit");
    ASSERT_TRUE(game.wait_for("Hit any key to exit.")) << game.screen();
    game.pane.keys("Space");
    EXPECT_TRUE(game.wait_for("TTY-SAME")) << game.screen();
    EXPECT_TRUE(game.wait_for("[status 0]")) << game.screen();
}

}  // namespace
