// The undo store driven directly: snapshots of a small stack and of RAM.
#include "vm/undo.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/image_builder.h"
#include "tests/vm/stack_and_ram.h"
#include "vm/memory.h"

namespace {

// RamStart 0x100, ExtStart 0x300, EndMem 0x500: two pages of initialised RAM
// (from the image) and two of zeroed RAM.
struct UndoStore : StackAndRam {
    std::vector<uint8_t> image;

    void SetUp() override {
        ImageBuilder b;
        b.startRam(0x100);
        for (uint32_t i = 0; i < 0x200; i++) b.byte(uint8_t(i * 7 + 1));
        b.extStart = 0x300;
        b.endMem = 0x500;
        image = b.finish();
        loadGameMemory(image.data(), uint32_t(image.size()));
        initUndoStore(0x80000);
        setStack({1, 2, 3, 4});
    }
    void TearDown() override {
        closeUndoStore();
        releaseGameMemory();
    }

    uint32_t push() { return pushUndoState(stack, top); }
    uint32_t pop(uint32_t protectStart = 0, uint32_t protectLength = 0) {
        return popUndoState(stack, protectStart, protectLength, &top);
    }
};

TEST_F(UndoStore, PopOnEmptyStoreGivesOneAndChangesNothing) {
    const std::vector<uint8_t> before = ram();
    EXPECT_EQ(pop(), 1);
    EXPECT_EQ(ram(), before);
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(UndoStore, BudgetFiguresForASmallImage) {
    // 24 record + 4 slots of 4 + 16 stack bytes = 56; the two pages below
    // ExtStart are the image's, the two zero pages above it are copies.
    EXPECT_EQ(push(), 0);
    EXPECT_EQ(gVM.undo.size, 568u);
    EXPECT_EQ(push(), 0);  // nothing changed: every page shared
    EXPECT_EQ(gVM.undo.size, 624u);
    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(gVM.undo.size, 568u);
    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(gVM.undo.size, 0u);
}

TEST_F(UndoStore, PushesAndPopsStepBackThroughEachState) {
    memWrite32(0x104, 0xAAAA0001);
    memWrite32(0x450, 0xBBBB0001);
    const std::vector<uint8_t> first = ram();
    ASSERT_EQ(push(), 0);

    memWrite32(0x104, 0xAAAA0002);
    memWrite8(0x2FF, 0x55);
    setStack({9, 8, 7, 6, 5});
    const std::vector<uint8_t> second = ram();
    ASSERT_EQ(push(), 0);

    memWrite32(0x300, 0xCCCC0003);
    setStack({42});

    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(ram(), second);
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{9, 8, 7, 6, 5}));
    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(ram(), first);
    EXPECT_EQ(stackWords(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(pop(), 1);
    EXPECT_EQ(gVM.undo.size, 0u);
}

// A snapshot that alone exceeds the budget empties the store; the push says
// so, so the story is not told that it can undo.
TEST_F(UndoStore, RecordOverBudgetLeavesStoreEmptyAndPushReportsIt) {
    initUndoStore(567);
    EXPECT_EQ(push(), 1);
    EXPECT_EQ(gVM.undo.newest, nullptr);
    EXPECT_EQ(gVM.undo.size, 0u);
    EXPECT_EQ(pop(), 1);

    initUndoStore(568);  // exactly fits
    EXPECT_EQ(push(), 0);
    EXPECT_EQ(gVM.undo.size, 568u);
}

TEST_F(UndoStore, RecordOverBudgetDropsOlderSnapshotsToo) {
    ASSERT_EQ(push(), 0);
    gVM.undo.budget = 600;
    setStack(std::vector<uint32_t>(20, 7));  // 80 stack bytes: 120 on its own
    memWrite8(0x100, 1);
    memWrite8(0x200, 2);
    memWrite8(0x300, 3);
    memWrite8(0x400, 4);  // every page changed: 120 + 1024
    EXPECT_EQ(push(), 1);
    EXPECT_EQ(gVM.undo.size, 0u);
    EXPECT_EQ(pop(), 1);
}

// Three snapshots, the first two sharing the zero pages with each other and
// the third; a budget that holds two drops the oldest and keeps what the
// newer ones share.
TEST_F(UndoStore, BudgetForTwoDropsTheOldestAndKeepsSharedPages) {
    ASSERT_EQ(push(), 0);  // 568: own zero pages 0x300, 0x400
    memWrite8(0x100, 0x11);
    const std::vector<uint8_t> second = ram();
    ASSERT_EQ(push(), 0);  // + 56 + 256 (page 0x100)
    EXPECT_EQ(gVM.undo.size, 880u);
    memWrite8(0x100, 0x22);
    const std::vector<uint8_t> third = ram();

    gVM.undo.budget = 1136;
    ASSERT_EQ(push(), 0);  // + 312 = 1192, over: the oldest goes (its pages live on)
    EXPECT_EQ(gVM.undo.size, 1136u);

    memWrite32(0x300, 0xDEADBEEF);
    memWrite32(0x4FC, 0xDEADBEEF);
    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(ram(), third);
    EXPECT_EQ(gVM.undo.size, 880u - 56u);  // the first record's fixed part is gone
    EXPECT_EQ(pop(), 0);
    EXPECT_EQ(ram(), second);
    EXPECT_EQ(gVM.undo.size, 0u);
    EXPECT_EQ(pop(), 1);
}

TEST_F(UndoStore, ProtectedBytesKeepTheirValues) {
    struct Case {
        uint32_t start, length;
        uint32_t keptFrom, keptTo;  // bytes that keep the new values
    } cases[] = {
        {0x20A, 4, 0x20A, 0x20E},
        {0x2FE, 4, 0x2FE, 0x302},           // across a page boundary
        {0x0F0, 0x20, 0x100, 0x110},        // starts below RAM
        {0x4F8, 0x100, 0x4F8, 0x500},       // runs past EndMem
        {0xFFFFFFFE, 0x200, 0, 0},          // wraps 32 bits: covers no RAM
        {0x200, 0, 0, 0},                   // length 0: nothing
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> saved = ram();
        ASSERT_EQ(push(), 0);
        for (uint32_t a = gVM.memory.ramStart; a < gVM.memory.endMem; a++) memWrite8(a, 0xEE);
        ASSERT_EQ(pop(c.start, c.length), 0);
        for (uint32_t a = gVM.memory.ramStart; a < gVM.memory.endMem; a++) {
            const bool kept = a >= c.keptFrom && a < c.keptTo;
            ASSERT_EQ(memRead8(a), kept ? 0xEEu : saved[a - gVM.memory.ramStart])
                << "protect " << c.start << "+" << c.length << " at " << a;
        }
        for (uint32_t a = gVM.memory.ramStart; a < gVM.memory.endMem; a++)
            memWrite8(a, saved[a - gVM.memory.ramStart]);
    }
}

TEST_F(UndoStore, ClearEmptiesTheStore) {
    ASSERT_EQ(push(), 0);
    memWrite8(0x100, 9);
    ASSERT_EQ(push(), 0);
    clearUndoStore();
    EXPECT_EQ(gVM.undo.newest, nullptr);
    EXPECT_EQ(gVM.undo.size, 0u);
    EXPECT_EQ(pop(), 1);
}

TEST_F(UndoStore, MemoryGrownBetweenSaveAndRestore) {
    memWrite8(0x104, 1);
    ASSERT_EQ(push(), 0);
    ASSERT_EQ(changeMemorySize(0x700), 0);
    memWrite8(0x104, 2);
    memWrite32(0x600, 0x12345678);
    ASSERT_EQ(pop(), 0);
    EXPECT_EQ(gVM.memory.endMem, 0x700u);
    EXPECT_EQ(memRead8(0x104), 1u);
    EXPECT_EQ(memRead32(0x600), 0x12345678u);
}

TEST_F(UndoStore, MemoryGrownBetweenTwoSavesThenShrunk) {
    ASSERT_EQ(push(), 0);  // 568
    ASSERT_EQ(changeMemorySize(0x700), 0);
    memWrite8(0x104, 5);
    memWrite8(0x600, 6);
    ASSERT_EQ(push(), 0);  // 24 + 24 + 16, page 0x100 and the two new pages
    EXPECT_EQ(gVM.undo.size, 568u + 64u + 3 * 256u);
    memWrite8(0x104, 7);
    ASSERT_EQ(changeMemorySize(0x500), 0);
    ASSERT_EQ(pop(), 0);  // restores up to the current EndMem only
    EXPECT_EQ(gVM.memory.endMem, 0x500u);
    EXPECT_EQ(memRead8(0x104), 5u);
    EXPECT_EQ(gVM.undo.size, 568u);
}

}  // namespace
