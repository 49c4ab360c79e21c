// A story compiled from Inform source prints text, numbers, characters and
// strings; the characters reach glk_put_char in the order written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/glk/dispatch/fake_glk.h"
#include "tests/vm/vmcore_harness.h"

namespace {

std::vector<uint8_t> readStory(const std::string &name) {
    std::ifstream in(std::string(VELL_STORY_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(StoryOutput, PrintsThroughGlkAndThroughAFilter) {
    fakeReset();
    runStory(readStory("printing.ulx"));
    releaseStory();
    std::string text;
    for (const FakeCall &call : gFakeCalls)
        if (call.name == "put_char") text += char(std::stoi(call.args[0].substr(1)));
    EXPECT_EQ(text,
              "Text, then 123 and -123 and x.\n"
              "a string constant; 0 2147483647 -2147483648\n"
              "dynamic twice!\n"
              "TEXT, THEN 45 AND -45 AND X.\n"
              "A STRING CONSTANT; 0 2147483647 -2147483648\n"
              "DYNAMIC TWICE!\n"
              "done\n");
}

}  // namespace
