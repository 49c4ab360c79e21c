// The code cache under pressure, reclaim, flush, prune, run counters and
// code in RAM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "tests/support/fatal_death.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/compiler.h"
#include "vm/interpreter.h"
#include "vm/memory.h"
#include "vm/operations.h"

namespace {

// A program of many functions: each adds its number times a loop count to
// a running sum through calls, a catch and a throw, and long instructions
// after call stubs, so that small caches cut blocks at every kind of
// instruction.  The final sum lands in "out".
ImageBuilder busyProgram(int functions) {
    ImageBuilder b;
    b.func("main", Locals::args(2));
    b.label("again");
    for (int f = 0; f < functions; ++f) {
        const std::string name = "f" + std::to_string(f);
        b.op(Op::callfiii, {Opnd::cAddr(name), Opnd::c(f), Opnd::c(3), Opnd::local(0), Opnd::local(0)});
        b.op(Op::callfiii, {Opnd::cAddr(name), Opnd::c(f + 1000), Opnd::c(2), Opnd::local(0), Opnd::local(0)});
    }
    b.op(Op::add, {Opnd::local(4), Opnd::c(1), Opnd::local(4)});
    b.op(Op::jlt, {Opnd::local(4), Opnd::c(3), Opnd::to("again")});
    b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
    b.op(Op::quit);
    for (int f = 0; f < functions; ++f) {
        const std::string name = "f" + std::to_string(f), loop = name + "loop", caught = name + "c";
        // f(k, n, sum): repeat n times sum = sum * 3 + k; then through a catch.
        b.func(name, Locals::args(4));
        b.label(loop);
        b.op(Op::mul, {Opnd::local(8), Opnd::c(3), Opnd::local(8)});
        b.op(Op::add, {Opnd::local(8), Opnd::local(0), Opnd::local(8)});
        b.op(Op::sub, {Opnd::local(4), Opnd::c(1), Opnd::local(4)});
        b.op(Op::jnz, {Opnd::local(4), Opnd::to(loop)});
        b.op(Op::catch_, {Opnd::local(12), Opnd::to(caught)});
        // A throw lands here with its value in local 3.
        b.op(Op::bitxor_, {Opnd::local(12), Opnd::c(0x5A5A5A5A), Opnd::local(8)});
        b.op(Op::return_, {Opnd::local(8)});
        b.label(caught);
        b.op(Op::callfii, {Opnd::cAddr("thrower"), Opnd::local(8), Opnd::local(12), Opnd::discard()});
        b.op(Op::add, {Opnd::local(8), Opnd::c(0x12345678), Opnd::local(8)});  // not reached
        b.op(Op::return_, {Opnd::local(8)});
    }
    b.func("thrower", Locals::args(2));  // throws value + 1 to the token
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::stack()});
    b.op(Op::throw_, {Opnd::stack(), Opnd::local(4)});
    b.startRam();
    b.label("out");
    b.word(0);
    return b;
}

// The same computation in C++.
uint32_t busyExpected(int functions) {
    uint32_t sum = 0;
    for (int round = 0; round < 3; ++round) {
        for (int f = 0; f < functions; ++f) {
            for (auto [k, n] : {std::pair<uint32_t, int>{uint32_t(f), 3}, {uint32_t(f + 1000), 2}}) {
                for (int i = 0; i < n; ++i) sum = sum * 3 + k;
                sum = (sum + 1) ^ 0x5A5A5A5A;
            }
        }
    }
    return sum;
}

// Runs in a child process under an alarm: a hang is a failure, not a stuck
// test.
void expectResultWithin(const std::vector<uint8_t> &image, uint32_t outAddress, uint32_t expected,
                        uint32_t cacheBytes, int peephole) {
    EXPECT_EXIT(
        {
            alarm(30);
            runStory(image, cacheBytes, peephole);
            std::_Exit(memRead32(outAddress) == expected ? 0 : 3);
        },
        testing::ExitedWithCode(0), "")
        << "cache " << cacheBytes << " peephole " << peephole;
}

TEST(CachePressure, SameResultsWithAnyCacheSize) {
    const ImageBuilder b = busyProgram(40);
    const std::vector<uint8_t> image = b.finish();
    const uint32_t expected = busyExpected(40);
    for (uint32_t cache : {kNormalCache, 4096u, 4500u, 5120u, 6144u, 8192u, 16384u}) {
        for (int peephole : {1, 0}) expectResultWithin(image, b.address("out"), expected, cache, peephole);
    }
    // The normal cache, in this process, for the result itself.
    EXPECT_EQ(runAndRead(b, {"out"})[0], expected);
}

// Requests below the minimum get the minimum.
TEST(CachePressure, TooSmallCacheIsRaisedToTheMinimum) {
    const ImageBuilder b = busyProgram(10);
    expectResultWithin(b.finish(), b.address("out"), busyExpected(10), 64, 1);
}

// ---- Reclaim, flush and prune on compiled blocks -----------------------------

// A story of `count` small functions "g0".. each "nop; quit" (each one block).
ImageBuilder smallBlocks(int count) {
    ImageBuilder b;
    for (int i = 0; i < count; ++i) {
        b.func("g" + std::to_string(i), Locals::args(0));
        b.label("b" + std::to_string(i));
        b.op(Op::nop);
        b.op(Op::quit);
    }
    b.startRam();
    b.zeros(256);
    return b;
}

struct CacheFixture : testing::Test {
    ImageBuilder story = smallBlocks(8);
    std::vector<uint32_t *> headers;

    void open(uint32_t bytes = kNormalCache) {
        std::vector<uint8_t> image = story.finish();
        // compileAt loads the story; compile the rest in the same cache.
        runStoryImage = image;
        loadGameMemory(runStoryImage.data(), uint32_t(runStoryImage.size()));
        gVM.compiler.peephole = 1;
        publishOperationTable();
        openCodeCache(bytes);
    }
    void compileAll(int count) {
        for (int i = 0; i < count; ++i) {
            compileBlock(story.address("b" + std::to_string(i)));
            headers.push_back(gVM.cache.blockHeader);
        }
    }
    bool reachable(int i) { return lookupEntryNode(story.address("b" + std::to_string(i))) != nullptr; }
    void TearDown() override {
        if (gVM.cache.base) closeCodeCache();
        if (gVM.memory.image) releaseGameMemory();
    }
    std::vector<uint8_t> runStoryImage;
};

TEST_F(CacheFixture, PruneRanges) {
    open();
    compileAll(4);
    const uint32_t b1 = story.address("b1"), b2 = story.address("b2");
    const uint32_t len = blockVmLength(headers[1]);
    EXPECT_EQ(len, 3u);  // nop (1 byte) + quit (2 bytes)
    pruneCodeRange(b1, 0);
    EXPECT_TRUE(reachable(1));
    pruneCodeRange(b1 + len - 1, 1);  // the last byte of block 1
    EXPECT_FALSE(reachable(1));
    EXPECT_EQ(blockVmLength(headers[1]), 0u);
    EXPECT_TRUE(reachable(0));
    EXPECT_TRUE(reachable(2));
    pruneCodeRange(b1 + len - 1, 1);  // again: nothing changes
    EXPECT_TRUE(reachable(0) && reachable(2) && reachable(3));
    // A range whose end passes 2^32 still covers everything from its start.
    pruneCodeRange(b2, 0xFFFFFFFF);
    EXPECT_FALSE(reachable(2));
    EXPECT_FALSE(reachable(3));
    EXPECT_TRUE(reachable(0));
}

TEST_F(CacheFixture, ReclaimKeepsHotBlocksAndDropsTheRest) {
    open();
    compileAll(4);
    blockRunCounter(headers[0]) = 10 << 16;
    blockRunCounter(headers[1]) = 2 << 16;
    blockRunCounter(headers[2]) = 5 << 16;
    blockRunCounter(headers[3]) = 1 << 16;
    // Average 4.5 -> 4 units, threshold 2 units: blocks 0, 1 and 2 stay.
    reclaimCodeCache();
    EXPECT_TRUE(reachable(0));
    EXPECT_TRUE(reachable(1));
    EXPECT_TRUE(reachable(2));
    EXPECT_FALSE(reachable(3));
    uint32_t *h = codeAreaStart();
    EXPECT_EQ(blockRunCounter(h), 5u << 16);  // halved, and moved down in order
    h += blockSize(h);
    EXPECT_EQ(blockRunCounter(h), 1u << 16);
    // The moved blocks' entry nodes still lead to their code.
    uint32_t *node = lookupEntryNode(story.address("b2"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node + entryHeaderOffset(node), h + blockSize(h));
    EXPECT_EQ(operationIndexOfWord(*(node + entryCodeOffset(node))), int(OP_nop));
}

TEST_F(CacheFixture, ReclaimWithColdBlocksKeepsAllOrFlushes) {
    open();
    compileAll(3);
    for (uint32_t *h : headers) blockRunCounter(h) = 1000;
    reclaimCodeCache();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(reachable(i));
    EXPECT_EQ(blockRunCounter(codeAreaStart()), 500u);
    // Pruned (dead) blocks are all dropped.
    pruneCodeRange(0, 0xFFFFFFFF);
    reclaimCodeCache();
    EXPECT_EQ(codeAreaTop(), codeAreaStart());
}

TEST_F(CacheFixture, ReclaimFlushesANearlyFullCache) {
    story = smallBlocks(200);
    open(4096);  // 1024 words, 64 for the hash, 960 of room
    int compiled = 0;
    // Fill beyond three quarters of the room with cold live blocks.
    while (uint32_t(codeAreaTop() - codeAreaStart()) * 4 <= 960 * 3) {
        compileBlock(story.address("b" + std::to_string(compiled)));
        ++compiled;
    }
    reclaimCodeCache();
    EXPECT_EQ(codeAreaTop(), codeAreaStart());
    EXPECT_FALSE(reachable(0));
}

// ---- Run counters ----------------------------------------------------------------

TEST(RunCounters, CountEveryExecutedOperation) {
    ImageBuilder b;
    b.func("main", Locals::args(2));
    b.label("loop");
    b.op(Op::add, {Opnd::local(0), Opnd::local(4), Opnd::local(0)});
    b.op(Op::add, {Opnd::local(4), Opnd::c(1), Opnd::local(4)});
    b.op(Op::jlt, {Opnd::local(4), Opnd::c(100), Opnd::to("loop")});
    b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
    b.op(Op::quit);
    b.startRam();
    b.label("out");
    b.word(0);
    const uint64_t before = gVM.registers.operationCount;
    EXPECT_EQ(runAndRead(b, {"out"})[0], 4950u);
    // 100 x (two fused loads + two fused stores + load + jlt_by), copy's two, quit.
    EXPECT_EQ(gVM.registers.operationCount - before, 603u);
}

// Every block entry counts its first operation, through calls and returns.
TEST(RunCounters, CountAcrossCallsAndReturns) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::discard()});
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::discard()});
    b.op(Op::quit);
    b.func("f", Locals::args(0));
    b.op(Op::return_, {Opnd::c(0)});
    b.startRam();
    b.zeros(256);
    const uint64_t before = gVM.registers.operationCount;
    runStory(b.finish());
    // Two calls of (L1_const, args_0, call_stub_discard) and return_L1_const; quit.
    EXPECT_EQ(gVM.registers.operationCount - before, 9u);
}

// ---- Code in RAM --------------------------------------------------------------------

TEST(CodeInRam, ChangesAreSeenWithoutCacheRam) {
    EXPECT_EQ(runAndRead(rewrittenConstantStory(CodePlace::inRam, false), {"out", "out2", "out3"}),
              (std::vector<uint32_t>{111, 222, 222}));
}

TEST(CodeInRam, CachedUntilPrunedWithCacheRam) {
    EXPECT_EQ(runAndRead(rewrittenConstantStory(CodePlace::inRam, true), {"out", "out2", "out3"}),
              (std::vector<uint32_t>{111, 111, 222}));
}

// f in RAM calls g, which turns the illegal byte after that call into a
// `return 7` and prunes it; the block that held the illegal instruction
// covers it, so the return finds fresh code there.
TEST(CodeInRam, PruningAnIllegalInstructionRecompilesIt) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::vell_setcacheram, {Opnd::c(1)});
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::ramAt("out")});
    b.op(Op::quit);
    b.func("g", Locals::args(0));
    b.op(Op::copyb, {Opnd::c(0x31), Opnd::ramAt("bad", 4)});
    b.op(Op::vell_prunecache, {Opnd::cAddr("bad"), Opnd::c(1)});
    b.op(Op::return_, {Opnd::c(0)});
    b.startRam();
    b.label("out");
    b.word(0);
    b.func("f", Locals::args(0));
    b.op(Op::callf, {Opnd::cAddr("g"), Opnd::discard()});
    b.label("bad");
    b.data({0x01, 0x03, 0x00, 0x00, 0x00, 0x07});  // 0x31 here: return 7
    EXPECT_EQ(runAndRead(b, {"out"})[0], 7u);
}

}  // namespace
