// What the interpreter keeps between calls and jumps (decoded function
// headers, where an address's code was found, blocks that run without
// checking their locals) against stories that change what it would find:
// headers and code rewritten in RAM, newer blocks for the same address,
// prunes, a new story at the same addresses, smaller frames.
#include <gtest/gtest.h>

#include "tests/support/fatal_death.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/compiler.h"
#include "vm/memory.h"

namespace {

// main calls f (in RAM) with 5, rewrites f's type byte from 0xC1 to 0xC0
// and calls it again: the argument then goes to the stack, not the local.
TEST(CallCaches, FunctionHeaderRewrittenInRamIsReadAgain) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::callfi, {Opnd::cAddr("f"), Opnd::c(5), Opnd::ramAt("out")});
    b.op(Op::copyb, {Opnd::c(0xC0), Opnd::at("f")});
    b.op(Op::callfi, {Opnd::cAddr("f"), Opnd::c(5), Opnd::ramAt("out2")});
    b.op(Op::quit);
    b.startRam();
    b.zeroWords({"out", "out2"});
    b.func("f", Locals::args(1));
    b.op(Op::return_, {Opnd::local(0)});
    EXPECT_EQ(runAndRead(b, {"out", "out2"}), (std::vector<uint32_t>{5, 0}));
}

// f's header lies in the image, its code starts at RamStart: code in RAM
// compiled with gVM.compiler.cacheRAM is kept until the prune, else each
// call reads it afresh.
TEST(CallCaches, CodeAtRamStartFollowsTheRulesOfCodeInRam) {
    EXPECT_EQ(runAndRead(rewrittenConstantStory(CodePlace::atRamStart, false), {"out", "out2", "out3"}),
              (std::vector<uint32_t>{111, 222, 222}));
    EXPECT_EQ(runAndRead(rewrittenConstantStory(CodePlace::atRamStart, true), {"out", "out2", "out3"}),
              (std::vector<uint32_t>{111, 111, 222}));
}

// With gVM.compiler.cacheRAM, f's block A gives the return address R of its call an
// entry node.  f then changes the constant at R and jumps back to the call,
// an address without a node: the block compiled there, B, gives R a node of
// its own in front of A's.  Returning to R again must find B's code, as a
// lookup in the hash would.
TEST(CallCaches, NewerEntryNodeForTheSameAddressWins) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::vell_setcacheram, {Opnd::c(1)});
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::discard()});
    b.op(Op::quit);
    b.func("g", Locals::args(0));
    b.op(Op::return_, {Opnd::c(0)});
    b.startRam();
    b.zeroWords({"out", "out2"});
    b.func("f", Locals::args(1));
    b.op(Op::nop);
    b.label("call");
    b.op(Op::callf, {Opnd::cAddr("g"), Opnd::discard()});
    b.data({0x40, 0x83});  // R: copy <4-byte constant> to the stack
    b.label("value");
    b.word(111);
    b.op(Op::jnz, {Opnd::local(0), Opnd::to("second")});
    b.op(Op::copy, {Opnd::stack(), Opnd::ramAt("out")});
    b.op(Op::copy, {Opnd::c(1), Opnd::local(0)});
    b.op(Op::copy, {Opnd::c(222), Opnd::at("value")});
    b.op(Op::jumpabs, {Opnd::cAddr("call")});
    b.label("second");
    b.op(Op::copy, {Opnd::stack(), Opnd::ramAt("out2")});
    b.op(Op::return_, {Opnd::c(0)});
    EXPECT_EQ(runAndRead(b, {"out", "out2"}), (std::vector<uint32_t>{111, 222}));
}

// In a small cache, `hot` runs long enough to be the one block a reclaim
// keeps; the cold functions called after it fill the cache, so the reclaim
// drops every other block (main's too) and moves hot's block down.  Calling
// hot again and returning into main must find the code where it is now.
TEST(CallCaches, KeptEntriesFollowAReclaimThatMovesBlocks) {
    constexpr int kCold = 24;
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::callf, {Opnd::cAddr("hot"), Opnd::ramAt("out")});
    for (int k = 0; k < kCold; ++k)
        b.op(Op::callf, {Opnd::cAddr("cold" + std::to_string(k)), Opnd::discard()});
    b.op(Op::callf, {Opnd::cAddr("hot"), Opnd::ramAt("out2")});
    b.op(Op::quit);
    b.func("hot", Locals::args(1));
    b.label("loop");
    b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
    b.op(Op::jltu, {Opnd::local(0), Opnd::c(700000), Opnd::to("loop")});
    b.op(Op::return_, {Opnd::local(0)});
    for (int k = 0; k < kCold; ++k) {
        b.func("cold" + std::to_string(k), Locals::args(0));
        for (int i = 0; i < 16; ++i) b.op(Op::add, {Opnd::c(k), Opnd::c(1000), Opnd::stack()});
        b.op(Op::return_, {Opnd::c(0)});
    }
    b.startRam();
    b.zeroWords({"out", "out2"});
    EXPECT_EQ(runAndRead(b, {"out", "out2"}, kMinCodeCacheBytes), (std::vector<uint32_t>{700000, 700000}));
}

// Two stories with different functions at the same address, run one after
// the other: the second must not run with the first one's header.
TEST(CallCaches, NextStoryDecodesItsOwnHeaders) {
    auto story = [](uint8_t type) {
        ImageBuilder b;
        b.func("main", Locals::args(0));
        b.op(Op::callfi, {Opnd::cAddr("f"), Opnd::c(5), Opnd::ramAt("out")});
        b.op(Op::quit);
        b.func("f", Locals::format(type, {{4, 1}}));
        b.op(Op::return_, {Opnd::local(0)});
        b.startRam();
        b.label("out");
        b.word(0);
        return b;
    };
    EXPECT_EQ(runAndRead(story(0xC1), {"out"})[0], 5u);
    EXPECT_EQ(runAndRead(story(0xC0), {"out"})[0], 0u);
}

// Block X (the code of `two`, which has two locals) names local 1.  Entered
// by a jump from `one`, whose frame has a single local, it must check it
// again, even after it ran with `two`'s frame; a path that does not reach
// local 1 runs in the smaller frame.
ImageBuilder jumpIntoTwo(uint32_t oneArgument) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::callfii, {Opnd::cAddr("two"), Opnd::c(0), Opnd::c(7), Opnd::ramAt("out")});
    b.op(Op::callfi, {Opnd::cAddr("one"), Opnd::c(oneArgument), Opnd::ramAt("out2")});
    b.op(Op::quit);
    b.func("one", Locals::args(1));
    b.op(Op::jumpabs, {Opnd::cAddr("x")});
    b.func("two", Locals::args(2));
    b.label("x");
    b.op(Op::jnz, {Opnd::local(0), Opnd::to("skip")});
    b.op(Op::return_, {Opnd::local(4)});
    b.label("skip");
    b.op(Op::return_, {Opnd::c(9)});
    b.startRam();
    b.zeroWords({"out", "out2"});
    return b;
}

TEST(CallCaches, LocalsAreCheckedInAFrameTooSmallForTheBlock) {
    EXPECT_EQ(runAndRead(jumpIntoTwo(1), {"out", "out2"}), (std::vector<uint32_t>{7, 9}));
    EXPECT_FATAL(runStory(jumpIntoTwo(0).finish()), "Out-of-bounds local variable access");
}

}  // namespace
