// The Glk call bridge: fast paths, the worked examples, stack references,
// array lending and every fatal message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glk_bridge_fixture.h"
#include "tests/support/fatal_death.h"
#include "vm/glk_bridge.h"
#include "vm/memory.h"

namespace {

using Args = std::vector<uint32_t>;
using Texts = std::vector<std::string>;

uint32_t glk(uint32_t selector, Args args) {
    return callGlkFunction(selector, uint32_t(args.size()), args.data());
}

const FakeCall &lastCall() {
    EXPECT_FALSE(gFakeCalls.empty());
    return gFakeCalls.back();
}

}  // namespace

TEST_F(GlkBridgeTest, FastPaths) {
    const uint32_t stream = idOf(s1, object_class_Stream);
    const struct {
        uint32_t selector;
        Args args;
        const char *name;
        Texts received;
        uint32_t result;
    } cases[] = {
        {0x80, {0x141}, "put_char", {"c65"}, 0},
        {0x81, {stream, 0x20A}, "put_char_stream", {"s1", "c10"}, 0},
        {0x81, {0, 0x41}, "put_char_stream", {"null", "c65"}, 0},
        {0xA0, {0x41}, "char_to_lower", {"c65"}, 0x61},
        {0xA0, {0x141}, "char_to_lower", {"c65"}, 0x61},
        {0xA1, {0xE9}, "char_to_upper", {"c233"}, 0xC9},
    };
    for (const auto &c : cases) {
        gFakeCalls.clear();
        EXPECT_EQ(glk(c.selector, c.args), c.result) << c.selector;
        ASSERT_EQ(gFakeCalls.size(), 1u);
        EXPECT_EQ(lastCall().name, c.name);
        EXPECT_EQ(lastCall().args, c.received);
    }
}

// glk_get_buffer_stream(stream 57-like id, 0x3000, 16): the buffer is lent in
// place and the count comes back as the result; nothing else is written.
TEST_F(GlkBridgeTest, GetBufferStreamLendsTheBuffer) {
    memWrite32(0x3010, 0xAAAAAAAA);
    const uint32_t result = glk(0x92, {idOf(s2, object_class_Stream), 0x3000, 16});
    EXPECT_EQ(lastCall().args, (Texts{"s2", fakePointerText(ramAt(0x3000)), "16"}));
    EXPECT_EQ(result, uint32_t(lastCall().result));
    EXPECT_EQ(memRead32(0x3010), 0xAAAAAAAAu);
    EXPECT_TRUE(stackWords().empty());
}

TEST_F(GlkBridgeTest, StackReferences) {
    const uint32_t win = idOf(w1, object_class_Window);
    // Width not wanted, height on the stack.
    EXPECT_EQ(glk(0x25, {win, 0, 0xFFFFFFFF}), 0u);
    EXPECT_EQ(lastCall().args, (Texts{"w1", "null", "ptr"}));
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{uint32_t(lastCall().outputs[0])}));

    // Both on the stack: width pushed first, height ends on top.
    setStack({});
    glk(0x25, {win, 0xFFFFFFFF, 0xFFFFFFFF});
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{uint32_t(lastCall().outputs[0]),
                                                 uint32_t(lastCall().outputs[1])}));

    // An event record pushed member by member, val2 on top.
    setStack({});
    glk(0xC0, {0xFFFFFFFF});
    const std::vector<uint64_t> &event = lastCall().outputs;
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{uint32_t(event[0]), idOf(w2, object_class_Window),
                                                 uint32_t(event[2]), uint32_t(event[3])}));
}

TEST_F(GlkBridgeTest, EventRecordWrittenBigEndian) {
    glk(0xC0, {0x2000});
    const std::vector<uint64_t> &event = lastCall().outputs;
    EXPECT_EQ(memRead32(0x2000), uint32_t(event[0]));
    EXPECT_EQ(memRead32(0x2004), idOf(w2, object_class_Window));
    EXPECT_EQ(memRead32(0x2008), uint32_t(event[2]));
    EXPECT_EQ(memRead32(0x200C), uint32_t(event[3]));
}

TEST_F(GlkBridgeTest, ObjectsByIdBothWays) {
    // The newest window iterates to the older one; absent rock address.
    const uint32_t next = glk(0x20, {idOf(w2, object_class_Window), 0});
    EXPECT_EQ(lastCall().args, (Texts{"w2", "null"}));
    EXPECT_EQ(next, idOf(w1, object_class_Window));
    // Past the oldest: a null object is id 0.
    EXPECT_EQ(glk(0x20, {next, 0x2000}), 0u);
    EXPECT_EQ(memRead32(0x2000), 0u);
    // Stream id 0 passes a null stream.
    putString(0x4000, "hello");
    glk(0x83, {0, 0x4000});
    EXPECT_EQ(lastCall().args, (Texts{"null", "\"hello\""}));
}

TEST_F(GlkBridgeTest, StringsFromRomAndRam) {
    glk(0x82, {kRomString});
    EXPECT_EQ(lastCall().args, (Texts{"\"rom\""}));
    putString(kEndMem - 3, "a");  // ends on the last byte of memory
    glk(0x82, {kEndMem - 3});
    EXPECT_EQ(lastCall().args, (Texts{"\"a\""}));
}

// Read-only arrays may lie in the image or in RAM; arrays the library writes
// must lie in RAM; either must lie wholly inside one of them.
TEST_F(GlkBridgeTest, ArraysInsideMemoryAreLent) {
    glk(0x84, {kRomBytes, 4});
    EXPECT_EQ(lastCall().args, (Texts{fakePointerText(gVM.memory.image + kRomBytes), "4"}));
    glk(0x84, {kEndMem - 8, 8});
    EXPECT_EQ(lastCall().args, (Texts{fakePointerText(ramAt(kEndMem - 8)), "8"}));
    glk(0x92, {idOf(s1, object_class_Stream), kEndMem - 8, 8});
    EXPECT_EQ(lastCall().args, (Texts{"s1", fakePointerText(ramAt(kEndMem - 8)), "8"}));
    glk(0x84, {kRamStart - 4, 4});
    EXPECT_EQ(lastCall().args, (Texts{fakePointerText(gVM.memory.image + kRamStart - 4), "4"}));
}

// Integer arrays travel as native words: the story's big-endian 1 reaches
// the library as 1, and what the library stores reads back big-endian,
// wherever the array is aligned.
TEST_F(GlkBridgeTest, IntegerArraysAreConverted) {
    memWrite32(0x3001, 1);
    memWrite32(0x3005, 3);
    const uint32_t result = glk(0x05, {7, 8, 0x3001, 2});
    EXPECT_EQ(lastCall().args, (Texts{"7", "8", "[1,3]", "2"}));
    EXPECT_EQ(memRead32(0x3001), 0x101u);
    EXPECT_EQ(memRead32(0x3005), 0x104u);
    EXPECT_EQ(result, uint32_t(lastCall().result));
    // No array at all.
    glk(0x05, {7, 8, 0, 0});
    EXPECT_EQ(lastCall().args, (Texts{"7", "8", "null", "0"}));
}

using GlkBridgeDeathTest = GlkBridgeTest;

TEST_F(GlkBridgeDeathTest, FormErrors) {
    const uint32_t win = idOf(w1, object_class_Window);
    putString(0x4000, "x");
    memWrite8(0x4010, 0x60);
    const Args many(65, 0);
    EXPECT_FATAL(glk(0x80, {1, 2}), "Wrong number of arguments to Glk function.");
    EXPECT_FATAL(glk(0xA1, {}), "Wrong number of arguments to Glk function.");
    EXPECT_FATAL(glk(0x04, {1, 2, 3}), "Wrong number of arguments to Glk function.");
    EXPECT_FATAL(glk(0x04, many), "Wrong number of arguments to Glk function.");
    EXPECT_FATAL(glk(0x02, {0}), "Unknown Glk function.");
    EXPECT_FATAL(glk(0x06, {}), "Unknown Glk function.");
    EXPECT_FATAL(glk(0x83, {idOf(s2, object_class_Stream) + 1, 0x4000}),
                 "Reference to nonexistent Glk object.");
    EXPECT_FATAL(glk(0x2A, {win + 100}), "Reference to nonexistent Glk object.");
    EXPECT_FATAL(glk(0x84, {0, 4}), "Zero passed invalidly to Glk function.");
    EXPECT_FATAL(glk(0xC0, {0}), "Zero passed invalidly to Glk function.");
    EXPECT_FATAL(glk(0x82, {kRomCompressed}), "Can't use compressed strings in Glk calls");
    EXPECT_FATAL(glk(0x82, {0x4010}), "Unknown string type");
    EXPECT_FATAL(glk(0x82, {kEndMem - 1}), "Unknown string type");
    EXPECT_FATAL(glk(0x82, {kEndMem}), "Out-of-bounds memory access");
}

TEST_F(GlkBridgeDeathTest, StringRunningPastEndMem) {
    memWrite8(kEndMem - 2, 0xE0);
    memWrite8(kEndMem - 1, 'a');
    EXPECT_FATAL(glk(0x82, {kEndMem - 2}), "Out-of-bounds memory access");
}

TEST_F(GlkBridgeDeathTest, WordWritesOutsideRam) {
    const uint32_t win = idOf(w1, object_class_Window);
    for (uint32_t address : {0x100u, kRamStart - 4, kEndMem - 3, kEndMem, 0xFFFFFFFCu, 0xFFFFFFFDu,
                             0xFFFFFFFEu})
        EXPECT_FATAL(glk(0x25, {win, address, 0}), "Out-of-bounds memory access") << address;
    EXPECT_FATAL(glk(0xC0, {kEndMem - 12}), "Out-of-bounds memory access");
}

// Arrays are refused unless wholly inside memory: a huge length, a buffer
// running past EndMem, one straddling RamStart, a writable one in the image.
TEST_F(GlkBridgeDeathTest, ArraysOutsideMemory) {
    const uint32_t stream = idOf(s1, object_class_Stream);
    const uint32_t win = idOf(w1, object_class_Window);
    EXPECT_FATAL(glk(0x84, {0x3000, 0xFFFFFFFF}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x84, {kEndMem - 8, 9}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x84, {kRamStart - 4, 8}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x85, {stream, 0xFFFFFF00, 0x200}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x92, {stream, kEndMem - 8, 9}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x92, {stream, kRomBytes, 4}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x43, {kRomBytes, 4, filemode_Read, 0}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0xD0, {win, kEndMem - 4, 5, 0}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x05, {0, 0, kEndMem - 4, 2}), "Out-of-bounds memory access");
    EXPECT_FATAL(glk(0x05, {0, 0, 0x3000, 0x40000000}), "Out-of-bounds memory access");
}
