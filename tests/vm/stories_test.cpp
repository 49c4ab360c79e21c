// The story pipeline: a story compiled from Inform source at build time
// loads as a valid image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vm/memory.h"

namespace {

std::vector<uint8_t> readStory(const std::string &name) {
    std::ifstream in(std::string(VELL_STORY_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Stories, CompiledStoryLoadsWithRightChecksum) {
    std::vector<uint8_t> image = readStory("hello.ulx");
    ASSERT_GT(image.size(), 256u);
    loadGameMemory(image.data(), uint32_t(image.size()));
    EXPECT_EQ(checkGameChecksum(), 0);
    EXPECT_GE(gEndMem, gExtStart);
    releaseGameMemory();
}

}  // namespace
