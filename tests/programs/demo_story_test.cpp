// The shipped demo story is compiled at build time into a valid image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vm/memory.h"

namespace {

TEST(DemoStory, CompiledImageLoadsWithRightChecksum) {
    std::ifstream in(VELL_DEMO_STORY, std::ios::binary);
    std::vector<uint8_t> image(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(image.size(), 256u);
    ASSERT_EQ(std::string(image.begin(), image.begin() + 4), "Glul");
    loadGameMemory(image.data(), uint32_t(image.size()));
    EXPECT_EQ(checkGameChecksum(), 0);
    releaseGameMemory();
}

}  // namespace
