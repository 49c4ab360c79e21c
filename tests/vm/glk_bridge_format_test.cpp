// The prototype grammar as the bridge reads it, over prototypes of the
// test's own (the VM's host answers them for ids the dispatch layer does not
// know, whose calls it ignores): malformed strings, and references the table
// never passes in (a structure read from memory or popped, an in-out word).
#include <gtest/gtest.h>

#include <vector>

#include "glk/dispatch/dispatch.h"
#include "glk_bridge_fixture.h"
#include "tests/support/fatal_death.h"
#include "tests/support/linked_vm_host.h"
#include "vm/glk_bridge.h"
#include "vm/memory.h"

namespace {
const char *sPrototypes[] = {
    "1Xu:",         // 0x1000 unknown type letter
    "2Iu:",         // 0x1001 fewer descriptors than counted
    "1Iu;",         // 0x1002 junk after the descriptors
    "1Iz:",         // 0x1003 unknown second letter
    "1#Qa:",        // 0x1004 array of objects
    "1<[2IuIu:",    // 0x1005 unclosed structure
    "Iu:",          // 0x1006 no count
    "1[2IuIu]:",    // 0x1007 structure that is no reference
    "1&Iu:",        // 0x1008 in-out word
    "1>[2IuIu]:",   // 0x1009 structure passed in
    "2&[2IuIu]:Iu", // 0x100A structure passed in and out
    "1Qe:",         // 0x100B class letter beyond the four
    "1&+#!Iu:",     // 0x100C word array kept after the call
};

const char *test_prototype(glui32 id) {
    const glui32 count = sizeof sPrototypes / sizeof sPrototypes[0];
    return id >= 0x1000 && id < 0x1000 + count ? sPrototypes[id - 0x1000] : nullptr;
}

uint32_t glk(uint32_t selector, std::vector<uint32_t> args) {
    return callGlkFunction(selector, uint32_t(args.size()), args.data());
}

class GlkBridgeFormat : public GlkBridgeTest {
protected:
    void SetUp() override {
        GlkBridgeTest::SetUp();
        linked_vm_host.prototype = test_prototype;
    }
    void TearDown() override {
        linked_vm_host.prototype = dispatch_prototype;
        GlkBridgeTest::TearDown();
    }
};

}  // namespace

using GlkBridgeFormatDeathTest = GlkBridgeFormat;

TEST_F(GlkBridgeFormatDeathTest, MalformedPrototypes) {
    const struct {
        uint32_t selector;
        std::vector<uint32_t> args;
    } cases[] = {
        {0x1000, {1}}, {0x1001, {1, 2}}, {0x1002, {1}},    {0x1003, {1}},
        {0x1004, {0x2000, 1}}, {0x1005, {0x2000}}, {0x1006, {}}, {0x1007, {0x2000}},
        {0x100B, {1}}, {0x100C, {0x2000, 1}},
    };
    for (const auto &c : cases)
        EXPECT_FATAL(glk(c.selector, c.args), "Illegal format string.") << c.selector;
}

TEST_F(GlkBridgeFormatDeathTest, PassedInReferencesFollowTheMemoryAndStackRules) {
    setStack({5});
    EXPECT_FATAL(glk(0x1009, {0xFFFFFFFF}), "Stack underflow");
    EXPECT_FATAL(glk(0x1009, {kEndMem - 4}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x1008, {kRomBytes}), "Out-of-bounds memory access");
}

TEST_F(GlkBridgeFormat, PassedInReferencesAreReadAndWrittenBack) {
    // An in-out word on the stack is popped and pushed back.
    setStack({7, 8});
    glk(0x1008, {0xFFFFFFFF});
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{7, 8}));

    // A structure passed in only: two members popped, nothing pushed; one in
    // the image is read.
    glk(0x1009, {0xFFFFFFFF});
    EXPECT_TRUE(stackWords().empty());
    glk(0x1009, {kRomBytes});

    // In and out: the first member comes off the top and goes back first.
    setStack({1, 2, 3});
    glk(0x100A, {0xFFFFFFFF});
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{1, 3, 2}));
    memWrite32(0x2000, 0x11111111);
    memWrite32(0x2004, 0x22222222);
    glk(0x100A, {0x2000});
    EXPECT_EQ(memRead32(0x2000), 0x11111111u);
    EXPECT_EQ(memRead32(0x2004), 0x22222222u);
}
