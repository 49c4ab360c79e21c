// File names in the file selector and the configuration menu: the player
// sees and chooses Latin-1 names, the files on disk have UTF-8 names, and
// what Latin-1 cannot name is neither listed nor answered.  On an 80 x 25
// fake screen whose display map shows O umlaut as 0x99 and other Latin-1
// letters as themselves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "glk/setup/config_menu.h"
#include "glk/setup/file_select.h"
#include "glk/windows/keymaps.h"
#include "tests/glk/setup/setup_fakes.h"

namespace {

const std::string kJapan = "\xe6\x97\xa5\xe6\x9c\xac";  // two characters beyond Latin-1

class Names : public SetupScreenTest {
protected:
    temp_tree tree;
    char *previous = nullptr;

    void SetUp() override {
        SetupScreenTest::SetUp();
        previous = getcwd(nullptr, 0);
        unsetenv("GLKCFG");
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previous), 0);
        std::free(previous);
        unsetenv("GLKCFG");
        SetupScreenTest::TearDown();
    }

    // The selector from `start` with `typed` in its name field: its result
    // and answer.
    std::pair<int32_t, std::string> select(const std::string &start, const std::string &typed,
                                           const std::vector<library_key_code> &scripted) {
        keys(scripted);
        char name[256] = {};
        std::memcpy(name, typed.c_str(), typed.size());
        const int32_t result = file_select_sized(start.c_str(), name, sizeof name, "*", 0);
        return {result, name};
    }
    std::vector<std::string> column(size_t k, int32_t from, int32_t width) const {
        std::vector<std::string> names;
        for (int32_t row = 4; row <= 18; row++)
            if (std::string name = text_at(k, row, from, width); !name.empty()) names.push_back(name);
        return names;
    }
};

TEST_F(Names, TheSelectorListsLatin1NamesAndLeavesOutTheRest) {
    tree.file("caf\xc3\xa9.sav");
    tree.file("\xc3\x96l.sav");
    tree.file(kJapan + ".sav");
    tree.file("bad\xff.sav");
    tree.file("plain.sav");
    tree.directory("d\xc3\xa9j\xc3\xa0");
    tree.directory(kJapan);
    // To the files column, the first file into the name field, accepted.
    auto [result, name] = select(tree.root, "", {TAB, TAB, ENTER, ENTER});
    EXPECT_EQ(column(0, 3, 37), (std::vector<std::string>{"caf\xe9.sav", "plain.sav", "\x99l.sav"}));
    EXPECT_EQ(column(0, 41, 39), (std::vector<std::string>{"..", "d\xe9j\xe0"}));
    EXPECT_EQ(text_at(3, 20, 0), " File: caf\xe9.sav");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(name, tree.path("caf\xe9.sav"));
}

TEST_F(Names, TypedLatin1DirectoriesAreFoundOnDisk) {
    tree.directory("d\xc3\xa9j\xc3\xa0");
    tree.file("d\xc3\xa9j\xc3\xa0/old.sav");
    auto [result, name] = select(tree.root, "d\xe9j\xe0/new.sav", {ENTER});
    EXPECT_EQ(text_at(0, 1, 1), tree.path("d\xe9j\xe0"));
    EXPECT_EQ(column(0, 3, 37), std::vector<std::string>{"old.sav"});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(name, tree.path("d\xe9j\xe0/new.sav"));
}

// Below a working directory whose own name Latin-1 cannot write, a file is
// answered by its name there; a file that can only be reached through that
// name is refused (the selector stays open until Escape).
TEST_F(Names, AWorkingDirectoryBeyondLatin1GivesRelativeAnswersOrNone) {
    tree.directory(kJapan + "/sub");
    tree.file(kJapan + "/sub/old.sav");
    ASSERT_EQ(chdir(tree.path(kJapan + "/sub").c_str()), 0);
    const std::string here = tree.path("?" "?/sub");  // as the selector shows it
    const struct {
        std::string typed;
        std::vector<library_key_code> keys;
        std::string shown;
        int32_t result;
        std::string answer;
    } cases[] = {
        {"x.sav", {ENTER}, here, 1, "x.sav"},
        {"", {TAB, TAB, ENTER, ENTER}, here, 1, "old.sav"},
        // Up through ".." from the directories column, then y typed.
        {"", {TAB, TAB, TAB, ENTER, TAB, 'y', ENTER, ESC}, here, 0, ""},
        {tree.path("z.sav"), {ENTER}, tree.root, 1, tree.path("z.sav")},
    };
    for (const auto &c : cases) {
        screens.clear();
        auto [result, name] = select(".", c.typed, c.keys);
        EXPECT_EQ(text_at(0, 1, 1), c.shown) << c.typed;
        EXPECT_EQ(result, c.result) << c.typed;
        EXPECT_EQ(name, c.answer) << c.typed;
    }
}

TEST_F(Names, TheSettingsFileIsWrittenUnderItsNameOnDisk) {
    ASSERT_EQ(chdir(tree.root.c_str()), 0);
    const struct {
        std::string glkcfg;  // "" for none
        std::string answer;
        std::string offered;
        std::string written;
    } cases[] = {
        {"", "caf\xe9.cfg", "glk.cfg", "caf\xc3\xa9.cfg"},
        {"d\xc3\xa9j\xc3\xa0.cfg", "d\xe9j\xe0.cfg", "d\xe9j\xe0.cfg", "d\xc3\xa9j\xc3\xa0.cfg"},
        // Offered with "?" for what Latin-1 lacks; taken as offered, it is
        // $GLKCFG itself, and the file named "??.cfg" is another.
        {kJapan + ".cfg", "??.cfg", "??.cfg", kJapan + ".cfg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        if (c.glkcfg.empty()) unsetenv("GLKCFG");
        else setenv("GLKCFG", c.glkcfg.c_str(), 1);
        gPromptsSeen.clear();
        gPromptAnswers.push_back({1, c.answer});
        keys({UP, ENTER, ESC});
        config_menu();
        ASSERT_EQ(gPromptsSeen.size(), 1u);
        EXPECT_EQ(gPromptsSeen[0].offered, c.offered);
        EXPECT_EQ(tree.entries(), std::vector<std::string>{c.written});
        EXPECT_EQ(std::remove(tree.path(c.written).c_str()), 0);
    }
}

}  // namespace
