// The table searches over tables laid out in a built image.
#include "vm/search.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fatal_death.h"
#include "tests/support/image_builder.h"
#include "vm/memory.h"

namespace {

constexpr uint32_t kIndirect = kSearchKeyIndirect;
constexpr uint32_t kZeroEnds = kSearchZeroKeyTerminates;
constexpr uint32_t kIndex = kSearchReturnIndex;
constexpr uint32_t kNone = 0xFFFFFFFF;

struct Search : testing::Test {
    std::vector<uint8_t> image;
    ImageBuilder b;

    void SetUp() override {
        // Linear table in ROM: 6-byte structures, 2-byte key at offset 2;
        // the fourth key is zero.
        b.label("linear");
        for (uint32_t key : {0x1111u, 0x2222u, 0x3333u, 0x0000u, 0x5555u}) {
            b.word16(0xAAAA);
            b.word16(key);
            b.word16(0xBBBB);
        }
        // Sorted table, 3-byte structures, 2-byte keys at offset 1: unsigned
        // order, most significant byte first.
        b.label("sorted");
        for (uint32_t key : {0x0102u, 0x0201u, 0x7FFFu, 0x8000u, 0xFF00u}) {
            b.byte(0xCC);
            b.word16(key);
        }
        // 6-byte keys compared from memory.
        b.label("long");
        b.data({1, 2, 3, 4, 5, 6});
        b.data({1, 2, 3, 4, 5, 7});
        b.data({0, 0, 0, 0, 0, 0});
        b.data({9, 9, 9, 9, 9, 9});
        b.label("longKey");
        b.data({1, 2, 3, 4, 5, 7});
        b.label("zeroKey");
        b.data({0, 0, 0, 0, 0, 0});
        b.label("shortKey");
        b.data({0x33, 0x33});
        // Linked list in RAM: node = key word, next word.
        b.startRam(0x200);
        b.label("n1");
        b.word(0x10);
        b.wordOf("n2");
        b.label("n2");
        b.word(0x20);
        b.wordOf("n3");
        b.label("n3");
        b.word(0);
        b.wordOf("n4");
        b.label("n4");
        b.word(0x40);
        b.word(0);
        b.at(0x2F8);
        b.label("edge");   // a structure whose key runs up to EndMem
        b.word(0x1234);
        b.word(0x5678);
        image = b.finish();
        loadGameMemory(image.data(), uint32_t(image.size()));
    }
    void TearDown() override { releaseGameMemory(); }

    uint32_t at(const char *label) const { return b.address(label); }
};

TEST_F(Search, Linear) {
    const uint32_t t = at("linear");
    struct Case {
        uint32_t key, keySize, count, options, expected;
    } cases[] = {
        {0x1111, 2, 5, 0, t},
        {0x3333, 2, 5, 0, t + 12},
        {0x3333, 2, 5, kIndex, 2},
        {0x5555, 2, 5, 0, t + 24},
        {0x5555, 2, 5, kZeroEnds, 0},              // the zero key ends the table first
        {0x5555, 2, 5, kZeroEnds | kIndex, kNone},
        {0x0000, 2, 5, kZeroEnds, t + 18},         // the terminator itself matches
        {0x9999, 2, 5, 0, 0},
        {0x9999, 2, 5, kIndex, kNone},
        {0x1111, 2, 0, 0, 0},                      // no structures
        {0x1111, 2, 0, kIndex, kNone},
        {0x5555, 2, 4, 0, 0},                      // count stops before it
        {0x00001111, 4, 5, 0, 0},                  // 4-byte key at offset 2 is 0x1111BBBB
        {0x1111BBBB, 4, 5, kIndex, 0},
        {0xFF33, 1, 5, kIndex, 2},                 // 1-byte key: the low byte
        {at("shortKey"), 2, 5, kIndirect | kIndex, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(searchLinear(c.key, c.keySize, t, 6, c.count, 2, c.options), c.expected)
            << "key " << c.key << " options " << c.options;
    }
}

TEST_F(Search, LinearWithIndirectSixByteKeys) {
    const uint32_t t = at("long");
    EXPECT_EQ(searchLinear(at("longKey"), 6, t, 6, 4, 0, kIndirect), t + 6);
    EXPECT_EQ(searchLinear(at("longKey"), 6, t, 6, 4, 0, kIndirect | kIndex), 1u);
    EXPECT_EQ(searchLinear(at("zeroKey"), 6, t, 6, 4, 0, kIndirect | kZeroEnds), t + 12);
    EXPECT_EQ(searchLinear(at("longKey"), 6, t + 12, 6, 2, 0, kIndirect | kZeroEnds), 0u);
    EXPECT_EQ(searchBinary(at("longKey"), 6, t, 6, 2, 0, kIndirect | kIndex), 1u);
}

TEST_F(Search, Binary) {
    const uint32_t t = at("sorted");
    struct Case {
        uint32_t key, count, options, expected;
    } cases[] = {
        {0x0102, 5, kIndex, 0},
        {0x0201, 5, kIndex, 1},
        {0x7FFF, 5, kIndex, 2},
        {0x8000, 5, kIndex, 3},
        {0xFF00, 5, kIndex, 4},
        {0xFF00, 5, 0, t + 12},
        {0x0200, 5, 0, 0},
        {0x0200, 5, kIndex, kNone},
        {0xFFFF, 5, kIndex, kNone},
        {0x0000, 5, kIndex | kZeroEnds, kNone},  // the zero-key option means nothing here
        {0x0102, 0, kIndex, kNone},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(searchBinary(c.key, 2, t, 3, c.count, 1, c.options), c.expected)
            << "key " << c.key;
    }
}

// With 2^32 - 1 structures (size 0: all the same one) the midpoint must not
// wrap when the search moves up; a wrapping midpoint never ends.
TEST_F(Search, BinaryOverHugeCountsEnds) {
    const uint32_t t = at("sorted");
    EXPECT_EQ(searchBinary(0x0200, 2, t, 0, 0xFFFFFFFF, 1, kIndex), kNone);
    EXPECT_EQ(searchBinary(0x0100, 2, t, 0, 0xFFFFFFFF, 1, kIndex), kNone);
    EXPECT_EQ(searchBinary(0x0102, 2, t, 0, 0xFFFFFFFF, 1, kIndex), 0x7FFFFFFFu);
    EXPECT_EQ(searchBinary(0x0102, 2, t, 0, 0x80000001, 1, kIndex), 0x40000000u);
}

TEST_F(Search, Linked) {
    const uint32_t n1 = at("n1");
    struct Case {
        uint32_t key, start, options, expected;
    } cases[] = {
        {0x10, n1, 0, n1},
        {0x20, n1, 0, at("n2")},
        {0x40, n1, 0, at("n4")},
        {0x40, n1, kZeroEnds, 0},    // n3's zero key ends the list
        {0x00, n1, kZeroEnds, at("n3")},
        {0x99, n1, 0, 0},            // runs off the end
        {0x20, n1, kIndex, at("n2")},  // an address even so
        {0x10, 0, 0, 0},             // empty list
    };
    for (const Case &c : cases) {
        EXPECT_EQ(searchLinked(c.key, 4, c.start, 0, 4, c.options), c.expected) << "key " << c.key;
    }
}

TEST_F(Search, KeyAndStructureAtEndOfMemory) {
    EXPECT_EQ(searchLinear(0x5678, 4, at("edge"), 8, 1, 4, 0), at("edge"));
    EXPECT_EQ(searchLinear(gVM.memory.endMem - 4, 4, at("edge"), 8, 1, 4, kIndirect | kIndex), 0u);
}

using SearchDeathTest = Search;

TEST_F(SearchDeathTest, DirectKeySizeOtherThanOneTwoFourIsFatal) {
    const char *message = "Direct search key must hold one, two, or four bytes.";
    const uint32_t t = at("linear");
    for (uint32_t size : {0u, 3u, 5u}) {
        EXPECT_FATAL(searchLinear(0, size, t, 6, 0, 2, 0), message);
        EXPECT_FATAL(searchBinary(0, size, t, 6, 0, 2, 0), message);
        EXPECT_FATAL(searchLinked(0, size, 0, 0, 4, 0), message);
    }
}

TEST_F(SearchDeathTest, ReadsPastEndMemAreFatal) {
    const char *message = "Out-of-bounds memory access";
    const uint32_t edge = at("edge");
    EXPECT_FATAL(searchLinear(0x9999, 4, edge, 8, 2, 0, 0), message);       // second structure
    EXPECT_FATAL(searchLinear(0x00567800, 4, edge, 8, 1, 5, 0), message);   // key runs past
    EXPECT_FATAL(searchLinear(gVM.memory.endMem - 2, 4, edge, 8, 1, 0, kIndirect), message);
    EXPECT_FATAL(searchBinary(0x1234, 4, edge, 8, 0xFFFFFFFF, 0, 0), message);
    EXPECT_FATAL(searchLinked(0x99, 4, edge, 0, 8, 0), message);            // next past EndMem
    EXPECT_FATAL(searchLinked(0x99, 4, 0xFFFFFFF0, 0, 4, 0), message);
}

}  // namespace
