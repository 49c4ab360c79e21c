// The glk operation end to end: a built story pushes its arguments, the
// interpreter hands them to the bridge, and stack references land on the
// interpreter's own stack.
#include <gtest/gtest.h>

#include "tests/glk/dispatch/fake_glk.h"
#include "tests/support/fatal_death.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"

TEST(GlkOperation, ArgumentsResultsAndStackReferences) {
    fakeReset();
    initGlkBridge();
    winid_t win = fakeWindow("w1");
    const uint32_t winId = glkObjectId(win, object_class_Window);
    gFakeCalls.clear();

    ImageBuilder b;
    b.func("main", Locals::args(0));
    // glk_window_get_size(win, stack, stack): the first argument on top.
    b.op(Op::copy, {Opnd::c(-1), Opnd::stack()});
    b.op(Op::copy, {Opnd::c(-1), Opnd::stack()});
    b.op(Op::copy, {Opnd::c(winId), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x25), Opnd::c(3), Opnd::discard()});
    b.op(Op::copy, {Opnd::stack(), Opnd::ramAt("height")});
    b.op(Op::copy, {Opnd::stack(), Opnd::ramAt("width")});
    // glk_char_to_lower(0x141) through the fast path.
    b.op(Op::copy, {Opnd::c(0x141), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0xA0), Opnd::c(1), Opnd::ramAt("lower")});
    // glk_put_string("hello"), a string in ROM.
    b.op(Op::copy, {Opnd::cAddr("hello"), Opnd::stack()});
    b.op(Op::glk, {Opnd::c(0x82), Opnd::c(1), Opnd::discard()});
    b.op(Op::stkcount, {Opnd::ramAt("depth")});
    b.op(Op::quit);
    b.label("hello");
    b.cstring("hello");
    b.startRam();
    for (const char *name : {"height", "width", "lower", "depth"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    runStory(b.finish());

    ASSERT_EQ(gFakeCalls.size(), 3u);
    const FakeCall &size = gFakeCalls[0];
    EXPECT_EQ(size.args, (std::vector<std::string>{"w1", "ptr", "ptr"}));
    EXPECT_EQ(memRead32(b.address("width")), uint32_t(size.outputs[0]));
    EXPECT_EQ(memRead32(b.address("height")), uint32_t(size.outputs[1]));
    EXPECT_EQ(memRead32(b.address("lower")), 0x61u);
    EXPECT_EQ(gFakeCalls[2].args, (std::vector<std::string>{"\"hello\""}));
    EXPECT_EQ(memRead32(b.address("depth")), 0u);
    releaseStory();
}

// A count beyond what any Glk function takes is refused as such before the
// interpreter pops anything, whatever the stack holds.
TEST(GlkOperationDeathTest, HugeArgumentCountIsTheWrongNumber) {
    for (uint32_t count : {65u, 0x10000u, 0xFFFFFFFFu}) {
        ImageBuilder b;
        b.func("main", Locals::args(0));
        b.op(Op::copy, {Opnd::c(1), Opnd::stack()});
        b.op(Op::glk, {Opnd::c(0x04), Opnd::c(int32_t(count)), Opnd::discard()});
        b.op(Op::quit);
        const std::vector<uint8_t> image = b.finish();
        EXPECT_FATAL(runStory(image), "Wrong number of arguments to Glk function.") << count;
    }
}
