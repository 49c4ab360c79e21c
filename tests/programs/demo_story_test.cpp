// The shipped demo story: it is compiled at build time into a valid image,
// and its walkthrough is a plain list of commands.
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

TEST(DemoStory, WalkthroughIsOneCommandPerLineEndingAtTheTelescope) {
    std::ifstream in(VELL_DEMO_WALKTHROUGH);
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find_first_of("\r\t"), std::string::npos) << line;
        commands.push_back(line);
    }
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "look through telescope");
}

}  // namespace
