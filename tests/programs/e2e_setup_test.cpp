// The setup screens end to end: vell-classic in a tmux pane playing the demo
// story, the setup key (Alt-F1) opening the configuration menu, and Up in a
// file-name prompt opening the file selector.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/programs/e2e_demo_session.h"

namespace {

class SetupInTerminal : public StoryInTerminal {
protected:
    // The background the story's opening line is drawn on ("44" blue).
    std::string story_background() const {
        const std::vector<std::string> rows = game.pane.rows();
        for (int r = 0; r < int(rows.size()); r++) {
            if (rows[size_t(r)].find("Seventy-one years ago") == std::string::npos) continue;
            cell_look look;
            if (look_at(game.pane.rows(true), r, "Seventy-one", &look)) return look.background;
        }
        return "(not found)";
    }

    void open_menu() {
        game.pane.keys("M-F1");
        ASSERT_TRUE(game.wait_for("Vantrel Configuration")) << game.screen();
    }

    void press(const std::string &key, int times) const {
        for (int i = 0; i < times; i++) game.pane.keys(key);
    }
};

TEST_F(SetupInTerminal, AColourAppliedShowsAtOnceAndTheWrittenFileIsReadAtTheNextStart) {
    start();
    EXPECT_EQ(story_background(), "44");

    // Background colour 1 -> 2, then apply to the open windows.
    open_menu();
    press("Down", 7);
    game.pane.keys("Enter");
    ASSERT_TRUE(game.wait_for("Background Color [2]")) << game.screen();
    press("Down", 9);
    game.pane.keys("Enter");
    game.pane.keys("Escape");
    ASSERT_TRUE(game.pane.wait_until([&](const std::vector<std::string> &) {
        return story_background() == "42";
    })) << story_background();

    // The last row writes the settings file; the name offered is glk.cfg.
    open_menu();
    game.pane.keys("Up");
    game.pane.keys("Enter");
    ASSERT_TRUE(game.wait_for("Write to file > glk.cfg")) << game.screen();
    game.pane.keys("Enter");
    ASSERT_TRUE(game.pane.wait_until([&](const std::vector<std::string> &) {
        return game.file_text("glk.cfg").find("BACKGROUND 2\n") != std::string::npos;
    })) << game.file_text("glk.cfg");
    game.pane.keys("Escape");
    ASSERT_TRUE(game.wait_for_next_prompt()) << game.screen();
    ASSERT_TRUE(game.quit_and_check_terminal()) << game.screen();

    start();
    EXPECT_EQ(story_background(), "42");
    EXPECT_TRUE(game.quit_and_check_terminal()) << game.screen();
}

TEST_F(SetupInTerminal, UpInTheSavePromptOpensTheSelectorAndTheChosenFileIsSavedTo) {
    std::filesystem::create_directory(game.pane.directory / "saves");
    std::ofstream(game.pane.directory / "saves" / "old.sav") << "not a saved game";
    start();
    ASSERT_TRUE(game.play("look under pot")) << game.screen();

    game.pane.type_line("save");
    ASSERT_TRUE(game.wait_for("Enter saved game to store: vell-classic.sav")) << game.screen();
    game.pane.keys("Up");
    ASSERT_TRUE(game.wait_for("Filter: *.sav")) << game.screen();
    EXPECT_EQ(game.pane.row(1), " " + game.pane.directory.string());

    // The directories column, "s" for saves, Enter: into it.
    press("Tab", 3);
    game.pane.keys("s");
    game.pane.keys("Enter");
    const std::string saves = (game.pane.directory / "saves").string();
    ASSERT_TRUE(game.pane.wait_for_row(1, " " + saves)) << game.screen();
    // The file column, Enter takes old.sav as the name, Enter accepts it.
    press("Tab", 3);
    game.pane.keys("Enter");
    ASSERT_TRUE(game.wait_for("File: old.sav")) << game.screen();
    game.pane.keys("Enter");
    ASSERT_TRUE(game.wait_for("Overwrite \"" + saves + "/old.sav\"? [y/n]")) << game.screen();
    game.pane.keys("y");
    ASSERT_TRUE(game.wait_for_next_prompt()) << game.screen();
    EXPECT_NE(game.last_reply().find("Ok."), std::string::npos) << game.screen();

    const std::string saved = game.file_text("saves/old.sav");
    ASSERT_GE(saved.size(), 12u);
    EXPECT_EQ(saved.substr(0, 4), "FORM");
    EXPECT_EQ(saved.substr(8, 4), "IFZS");
    EXPECT_TRUE(game.quit_and_check_terminal()) << game.screen();
}

}  // namespace
