// Saved games, transcripts and Blorb-packed stories end to end: vell-classic
// in a tmux pane playing the demo story.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/programs/e2e_demo_session.h"
#include "tests/support/blorb_builder.h"

namespace {

// Test fixture that drives save and restore prompts, reads the move count from the status line and
// writes byte files into the pane's directory.
class SavesInTerminal : public StoryInTerminal {
protected:
    void save_or_restore(const std::string &verb, const std::string &name) {
        // Any verb other than "save" waits for the load prompt, so "restore" and every other verb
        // share that path.
        answer_file_prompt(verb, verb == "save" ? "Enter saved game to store: " : "Enter saved game to load: ",
                           name);
    }

    int moves() const {
        std::string status = game.status_line();
        size_t at = status.find("Moves: ");
        // The count is the number after "Moves: "; -1 when the status line has no such text. For
        // "Moves: 3" the substring starts at "3", and std::stoi reads its leading digits, giving
        // 3.
        return at == std::string::npos ? -1 : std::stoi(status.substr(at + 7));
    }

    // Writes the bytes raw under the pane's directory, replacing any file of that name.
    void write_file(const std::string &name, const std::vector<uint8_t> &bytes) {
        std::ofstream out(game.pane.directory / name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
};

std::vector<uint8_t> bytes_of(const std::string &text) { return {text.begin(), text.end()}; }

TEST_F(SavesInTerminal, SavedGameComesBackInALaterRunAndABrokenOneChangesNothing) {
    start();
    play("read letter");
    play("look under pot");
    play("unlock door with key");
    save_or_restore("save", "game.sav");
    EXPECT_NE(game.last_reply().find("Ok."), std::string::npos) << game.screen();
    ASSERT_TRUE(game.quit_and_check_terminal()) << game.screen();

    std::string saved = game.file_text("game.sav");
    ASSERT_GT(saved.size(), 100u);
    // The saved game less its last 40 bytes, so restoring it must fail partway through the data.
    write_file("cut.sav", bytes_of(saved.substr(0, saved.size() - 40)));

    start();
    play("look");
    // One move on the fresh run, so a restore that changed the state would show up in the move
    // count.
    ASSERT_EQ(moves(), 1);
    save_or_restore("restore", "cut.sav");
    EXPECT_NE(game.last_reply().find("Restore failed."), std::string::npos) << game.screen();
    save_or_restore("restore", "missing.sav");
    EXPECT_NE(game.last_reply().find("Restore failed."), std::string::npos) << game.screen();
    play("inventory");
    // Neither failed restore brought back the key picked up in the earlier run.
    EXPECT_EQ(game.last_reply().find("iron key"), std::string::npos) << game.screen();

    save_or_restore("restore", "game.sav");
    // Three moves: the three commands played before the save in the first run.
    EXPECT_EQ(moves(), 3) << game.screen();
    play("open door");
    EXPECT_NE(game.last_reply().find("You open the front door."), std::string::npos) << game.screen();
    play("north");
    // rfind with position 0 matches only at the start, so this checks that the status line begins
    // with the room name.
    EXPECT_EQ(game.status_line().rfind(" Entrance Hall ", 0), 0u) << game.screen();
    EXPECT_TRUE(game.quit_and_check_terminal()) << game.screen();
}

TEST_F(SavesInTerminal, TranscriptHoldsTheCommandsAndReplies) {
    start();
    // The prompt shows the offered default name before the test types its own.
    answer_file_prompt("transcript", "Enter transcript file to store: vell-classic.scr", "play.log");
    EXPECT_NE(game.last_reply().find("Start of a transcript of"), std::string::npos) << game.screen();
    play("read letter");
    play("look under pot");
    play("transcript off");
    EXPECT_TRUE(game.quit_and_check_terminal()) << game.screen();

    std::string log = game.file_text("play.log");
    for (const char *text : {"THE COMET AT CALLOW HILL", ">read letter", "The letter is in Ada's",
                             ">look under pot", "iron key", ">transcript off"})
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    // The status line's "Moves:" text must not reach the transcript, only commands and replies.
    EXPECT_EQ(log.find("Moves:"), std::string::npos) << "the status line is not transcribed\n" << log;
}

// The demo packed as a Blorb container (its image as executable resource 0)
// plays, and its saved game restores into the bare story.
TEST_F(SavesInTerminal, BlorbPackedStoryPlays) {
    std::ifstream in(demo_story_path(), std::ios::binary);
    std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(image.size(), 256u);
    BlorbBuilder blorb;
    // The story image goes in as a GLUL chunk and is registered as executable resource 0.
    blorb.resource("Exec", 0, blorb.add("GLUL", image));
    write_file("demo.gblorb", blorb.build());

    start((game.pane.directory / "demo.gblorb").string());
    // The packed story starts in the same room as the bare one.
    EXPECT_EQ(game.status_line().rfind(" Hill Path ", 0), 0u) << game.screen();
    play("look under pot");
    EXPECT_NE(game.last_reply().find("iron key"), std::string::npos) << game.screen();
    save_or_restore("save", "packed.sav");
    ASSERT_TRUE(game.quit_and_check_terminal()) << game.screen();

    start();
    save_or_restore("restore", "packed.sav");
    // One move (look under pot) before the save, restored into the unpacked story.
    EXPECT_EQ(moves(), 1) << game.screen();
    play("inventory");
    EXPECT_NE(game.last_reply().find("iron key"), std::string::npos) << game.screen();
    EXPECT_TRUE(game.quit_and_check_terminal()) << game.screen();
}

}  // namespace
