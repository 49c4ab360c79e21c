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

TEST(Stories, CompiledStoriesLoadWithRightChecksum) {
    for (const char *name : {"hello.ulx", "gestalt.ulx", "undoloop.ulx"}) {
        std::vector<uint8_t> image = readStory(name);
        ASSERT_GT(image.size(), 256u) << name;
        loadGameMemory(image.data(), uint32_t(image.size()));
        EXPECT_EQ(checkGameChecksum(), 0) << name;
        releaseGameMemory();
    }
}

}  // namespace
