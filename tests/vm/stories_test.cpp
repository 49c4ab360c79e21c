// Stories compiled from Inform source at build time: they load as valid
// images, and the ones that report through a results array run to the
// answers they should find.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/vm/vmcore_harness.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/undo.h"

namespace {

constexpr uint32_t kResultsMarker = 0x56454C4C;  // "VELL"

std::vector<uint8_t> readStory(const std::string &name) {
    std::ifstream in(std::string(VELL_STORY_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs a story and returns `count` words of its results array, marker
// excluded.
std::vector<uint32_t> runForResults(const std::string &name, uint32_t count) {
    initUndoStore(kUndoBudget);  // as the start-up gives it
    runStory(readStory(name));
    std::vector<uint32_t> words;
    for (uint32_t a = gVM.memory.ramStart; a + 4 * (count + 1) <= gVM.memory.endMem; a++) {
        if (memRead32(a) != kResultsMarker) continue;
        for (uint32_t i = 1; i <= count; i++) words.push_back(memRead32(a + 4 * i));
        break;
    }
    closeUndoStore();
    releaseStory();
    return words;
}

TEST(Stories, CompiledStoriesLoadWithRightChecksum) {
    for (const char *name : {"hello.ulx", "gestalt.ulx", "undoloop.ulx"}) {
        std::vector<uint8_t> image = readStory(name);
        ASSERT_GT(image.size(), 256u) << name;
        loadGameMemory(image.data(), uint32_t(image.size()));
        EXPECT_EQ(checkGameChecksum(), 0) << name;
        releaseGameMemory();
    }
}

TEST(Stories, GestaltStoryGetsTheVmAnswers) {
    EXPECT_EQ(runForResults("gestalt.ulx", 10),
              (std::vector<uint32_t>{0x00020000, 0x00010004, 1, 1, 1, 1, 0, 0, 1, 0}));
}

TEST(Stories, UndoLoopStepsBackThroughEveryLevel) {
    std::vector<uint32_t> expected = {6, 1, 0};  // restores, last result, failed saves
    for (uint32_t level = 6; level >= 1; level--) {
        expected.insert(expected.end(), {level, level * 100, 0, level, 0});
    }
    EXPECT_EQ(runForResults("undoloop.ulx", 33), expected);
}

}  // namespace
