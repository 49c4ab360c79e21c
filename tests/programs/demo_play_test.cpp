// Plays the shipped demo story through a scripted Glk: the walkthrough wins
// with full marks, and the library's status line, styles, save, restore,
// undo, transcript and restart all work.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/programs/scripted_glk.h"
#include "vm/compiler.h"
#include "vm/glk_registry.h"
#include "vm/interpreter.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/undo.h"

namespace {

std::vector<std::string> walkthrough() {
    std::ifstream in(VELL_DEMO_WALKTHROUGH);
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);) commands.push_back(line);
    return commands;
}

// Runs the whole story once, from a fresh load to its end, and leaves gSession holding what it
// showed for the caller to check. The undo store and game memory are released afterwards, so the
// next call starts over.
void play(const std::vector<std::string> &input) {
    std::ifstream in(VELL_DEMO_STORY, std::ios::binary);
    std::vector<uint8_t> image(std::istreambuf_iterator<char>(in), {});
    // ASSERT_GT in a void function returns from play on failure, so a missing or truncated story
    // never reaches the loader.
    ASSERT_GT(image.size(), 256u);
    scriptedStart(input);
    initGlkBridge();
    // The compiler settings are set on every run, so no earlier test's values carry over through
    // gVM.
    gVM.compiler.peephole = 1;
    gVM.compiler.debug = 0;
    gVM.compiler.cacheRAM = 0;
    loadGameMemory(image.data(), uint32_t(image.size()));
    initUndoStore(kUndoBudget);
    executeProgram(0x40000);
    closeUndoStore();
    releaseGameMemory();
}

TEST(DemoPlay, WalkthroughWinsWithFullMarks) {
    std::vector<std::string> input = walkthrough();
    // "undo" after the winning move tests the closing question's UNDO. "quit" and "yes" end the
    // story, so play returns.
    input.insert(input.end(), {"undo", "quit", "yes"});
    play(input);
    const std::string &shown = gSession.shown;
    EXPECT_NE(shown.find("THE COMET AT CALLOW HILL"), std::string::npos) << shown;
    EXPECT_NE(shown.find("*** You have won ***"), std::string::npos) << shown;
    EXPECT_NE(shown.find("30 out of a possible 30"), std::string::npos) << shown;
    // The closing question offers UNDO, and it takes back the winning move.
    const size_t won = shown.find("*** You have won ***");
    EXPECT_NE(shown.find("UNDO your last move", won), std::string::npos) << shown;
    EXPECT_NE(shown.find("Dome\n[Previous turn undone.]", won), std::string::npos) << shown;
    for (glui32 style : {style_Emphasized, style_Preformatted, style_Alert})
        EXPECT_TRUE(gSession.bufferStyles.count(style)) << style;
    // Every scripted line was read, so the story asked for input as often as expected and did not
    // stop early.
    EXPECT_EQ(gSession.next, input.size()) << shown;
    EXPECT_EQ(shown.find("That's not a verb I recognise"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("You can't see any such thing"), std::string::npos) << shown;
}

TEST(DemoPlay, StatusLineFollowsRoomScoreAndMoves) {
    play({"look under pot", "unlock door with key", "open door", "n", "x plaque", "hint", "quit",
          "yes"});
    // One status row is kept per input request: rows[0] before the first command, and rows[4]
    // after the four commands up to "n", hence Moves: 4.
    const std::vector<std::string> &rows = gSession.statusAtInput;
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0].substr(0, 11), " Hill Path ");
    EXPECT_NE(rows[0].find("Score: 0"), std::string::npos);
    EXPECT_NE(rows[0].find("Moves: 0"), std::string::npos);
    EXPECT_EQ(rows[4].substr(0, 15), " Entrance Hall ");
    EXPECT_NE(rows[4].find("Score: 5"), std::string::npos);
    EXPECT_NE(rows[4].find("Moves: 4"), std::string::npos);
    for (glui32 style : {style_Header, style_Subheader, style_BlockQuote, style_Note})
        EXPECT_TRUE(gSession.bufferStyles.count(style)) << style;
}

TEST(DemoPlay, DarkCellarKeepsWhatYouCarryAndHintsAtTheLantern) {
    play({"look under pot", "unlock door with key", "open door", "n", "d", "drop key", "hint",
          "u", "w", "take lantern", "e", "d", "light lantern", "u", "quit", "yes"});
    const std::string &shown = gSession.shown;
    EXPECT_NE(shown.find("Better not let go of anything"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Light the workshop's lantern"), std::string::npos) << shown;
    EXPECT_NE(shown.find("You'll need something to light it with."), std::string::npos) << shown;
    // "drop key" in the cellar was refused, as the hint text above confirms.
    EXPECT_EQ(shown.find("Dropped."), std::string::npos) << shown;
    EXPECT_NE(shown.rfind("Entrance Hall"), std::string::npos);
}

TEST(DemoPlay, SaveRestoreUndoTranscriptRestart) {
    play({"script on", "record",                      // transcript to "record"
          "look under pot", "save", "slot",           // key found, saved
          "unlock door with key", "open door", "n",
          "restore", "slot",                          // back outside, door locked
          "open door",
          "n", "undo",                                // undo a move
          "script off",
          "restart", "yes",
          "i", "quit", "yes"});
    const std::string &shown = gSession.shown;
    // "Ok." comes from the save, which writes the file kept under the name typed at its prompt,
    // "slot".
    EXPECT_NE(shown.find("Ok."), std::string::npos) << shown;
    EXPECT_NE(shown.find("The front door seems to be locked."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Hill Path\n[Previous turn undone.]"), std::string::npos) << shown;
    ASSERT_TRUE(gSession.files.count("slot"));
    ASSERT_TRUE(gSession.files.count("record"));
    const std::string &record = gSession.files["record"];
    EXPECT_NE(record.find("look under pot"), std::string::npos) << record;
    // "i" is typed only after "script off", so the inventory must not reach the transcript.
    EXPECT_EQ(record.find("You're carrying"), std::string::npos) << record;
    // After the restart the key is gone again.
    const std::string afterRestart = shown.substr(shown.rfind("You're carrying"));
    EXPECT_EQ(afterRestart.find("iron key"), std::string::npos) << afterRestart;
    EXPECT_NE(afterRestart.find("letter from Ada"), std::string::npos) << afterRestart;
}


// Each case replays the first stepsDone walkthrough commands, then asks for a hint. The last
// "Hint: " shown is searched for the expected text, so for 14 steps the hint must say to fetch the
// crank handle. The walkthrough needs at least 23 lines for the largest case.
TEST(DemoPlay, HintFollowsProgressThroughTheWalkthrough) {
    const std::vector<std::string> steps = walkthrough();
    const struct {
        size_t stepsDone;
        const char *hint;
    } cases[] = {
        {0, "Look under the flowerpot."},
        {2, "open it and go in."},
        {5, "Light the workshop's lantern"},
        {14, "Go down into the cellar and fetch the crank handle."},
        {17, "Oil it with the oil can"},
        {20, "Oil it with the oil can"},
        {21, "Turn the crank."},
        {22, "Set the telescope's dial to it."},
        {23, "Look through the telescope!"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> input(steps.begin(), steps.begin() + c.stepsDone);
        input.insert(input.end(), {"hint", "quit", "yes"});
        play(input);
        const std::string &shown = gSession.shown;
        const size_t hint = shown.rfind("Hint: ");
        ASSERT_NE(hint, std::string::npos) << c.stepsDone;
        EXPECT_NE(shown.find(c.hint, hint), std::string::npos) << c.stepsDone << shown.substr(hint);
    }
}

}  // namespace
