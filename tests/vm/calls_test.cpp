// Call stubs as the stack holds them: nested catches, the save and restore
// stubs outside the Glk system, and stacks forged by throw or by a function
// header that each end the run with their fatal message.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fatal_death.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/memory.h"

namespace {

using Body = std::function<void(ImageBuilder &)>;

// main (2 locals: a frame of 5 words at offset 0) runs `body` and quits;
// RAM holds "out" to "out3".
ImageBuilder story(const Body &body, const Body &extra = nullptr) {
    ImageBuilder b;
    b.func("main", Locals::args(2));
    body(b);
    b.op(Op::quit);
    if (extra) extra(b);
    b.startRam();
    for (const char *name : {"out", "out2", "out3"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    return b;
}

// An inner catch is dropped by a throw to an outer one from a function
// below both; a later throw to the inner token, now above the stack top, is
// fatal.
ImageBuilder nestedCatches(bool throwToInner) {
    return story([=](ImageBuilder &b) {
        b.op(Op::catch_, {Opnd::local(0), Opnd::to("outer")});
        b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
        b.op(Op::jump, {Opnd::to("next")});
        b.label("outer");
        b.op(Op::catch_, {Opnd::local(4), Opnd::to("inner")});
        b.op(Op::copy, {Opnd::c(111), Opnd::ramAt("out2")});  // never: the throw skips it
        b.label("inner");
        b.op(Op::callfii, {Opnd::cAddr("thrower"), Opnd::local(0), Opnd::c(42), Opnd::discard()});
        b.label("next");
        b.op(Op::copy, {Opnd::local(4), Opnd::ramAt("out2")});
        b.op(Op::stkcount, {Opnd::ramAt("out3")});
        if (throwToInner) b.op(Op::throw_, {Opnd::c(0), Opnd::local(4)});
    },
                 [](ImageBuilder &b) {
                     b.func("thrower", Locals::args(2));
                     b.op(Op::throw_, {Opnd::local(4), Opnd::local(0)});
                 });
}

TEST(CallStubs, NestedCatches) {
    // The inner token is 52: two stubs above main's 5-word frame.
    EXPECT_EQ(runAndRead(nestedCatches(false), {"out", "out2", "out3"}),
              (std::vector<uint32_t>{42, 52, 0}));
    EXPECT_FATAL(runStory(nestedCatches(true).finish()), "Invalid catch token in throw");
}

// Save and restore outside the Glk system give 1 and never reach a stream.
TEST(CallStubs, SaveAndRestoreNeedTheGlkSystem) {
    ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::save, {Opnd::c(12345), Opnd::ramAt("out")});
        b.op(Op::restore, {Opnd::c(12345), Opnd::ramAt("out2")});
        b.op(Op::stkcount, {Opnd::ramAt("out3")});
    });
    EXPECT_EQ(runAndRead(b, {"out", "out2", "out3"}), (std::vector<uint32_t>{1, 1, 0}));
}

// Words pushed by main and then thrown to: main's frame is 5 words, so a
// stub pushed first sits at words 5-8 and its token is 36.
struct ForgedStack {
    const char *what;
    std::vector<uint32_t> words;  // pushed in order before the throw
    const char *message;
};

TEST(CallStubs, ForgedStubsAreRefused) {
    const ForgedStack cases[] = {
        {"unknown type", {9, 0, 0, 0}, "Bad call stub"},
        {"frame above the stub", {0, 0, 0, 0x7FFFFFF0}, "Bad call stub"},
        {"frame reaching past the stub", {100, 12, 0, 0, 0, 20}, "Bad call stub"},
        {"locals position below the header", {8, 4, 0, 0, 0, 20}, "Bad call stub"},
        {"locals position past the frame", {8, 12, 0, 0, 0, 20}, "Bad call stub"},
        {"local destination outside the frame", {2, 0x7FFFFFFC, 0, 0}, "Bad call stub"},
        {"local destination one past the frame", {2, 8, 0, 0}, "Bad call stub"},
        {"string stub at bit 8", {10, 8, 0, 0}, "Bad call stub"},
    };
    for (const ForgedStack &c : cases) {
        SCOPED_TRACE(c.what);
        ImageBuilder b = story([&](ImageBuilder &b) {
            for (uint32_t v : c.words) b.op(Op::copy, {Opnd::c(int32_t(v)), Opnd::stack()});
            b.op(Op::throw_, {Opnd::c(0), Opnd::c(20 + 4 * c.words.size())});
        });
        EXPECT_FATAL(runStory(b.finish()), c.message);
    }
}

// A type 11 stub keeps the frame it finds: thrown to from a called
// function, that frame lies above the stub.
TEST(CallStubs, CodeStubBelowTheFrameIsRefused) {
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            for (uint32_t v : {11u, 0u, 0u, 0u}) b.op(Op::copy, {Opnd::c(v), Opnd::stack()});
            b.op(Op::callf, {Opnd::cAddr("thrower"), Opnd::discard()});
        },
        [](ImageBuilder &b) {
            b.func("thrower", Locals::args(0));
            b.op(Op::throw_, {Opnd::c(0), Opnd::c(36)});
        });
    EXPECT_FATAL(runStory(b.finish()), "Bad call stub");
}

// Locals pairs whose counts add up past 32 bits: 16843010 pairs of 255.
TEST(CallStubs, LocalsCountBeyond32BitsOverflowsTheStack) {
    ImageBuilder b = story([](ImageBuilder &b) { b.op(Op::callf, {Opnd::cAddr("f"), Opnd::discard()}); },
                           [](ImageBuilder &b) {
                               b.label("f");
                               b.byte(0xC1);
                               for (uint32_t k = 0; k < 16843010; ++k) b.data({4, 255});
                               b.data({0, 0});
                               b.op(Op::return_, {Opnd::c(0)});
                           });
    EXPECT_FATAL(runStory(b.finish()), "Stack overflow");
}

}  // namespace
