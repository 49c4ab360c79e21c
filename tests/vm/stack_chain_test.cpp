// Stacks forged by a story and thrown to.  A return pops its stub without
// checks while every frame below was built by function entry; these stories
// make the interpreter land in a frame the story laid out itself (two
// header words, locals after them) and then pop stubs from there, through a
// return, a printing task and an undo.  Each pop must read the frame as its
// header says, and refuse a forged stub whose frame does not fit.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fatal_death.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/loader.h"
#include "vm/undo.h"

namespace {

using Body = std::function<void(ImageBuilder &)>;

// main (2 locals, local 0 = 0x3333: a frame of 5 words at word 0) runs
// `body`; "seven" returns 7, and `extra` adds functions; RAM holds out to
// out3 and tok.
ImageBuilder story(const Body &body, const Body &extra = nullptr) {
    ImageBuilder b;
    b.func("main", Locals::args(2));
    b.op(Op::copy, {Opnd::c(0x3333), Opnd::local(0)});
    body(b);
    b.op(Op::quit);
    b.func("seven", Locals::args(1));
    b.op(Op::return_, {Opnd::c(7)});
    b.label("nothing");  // an empty C string's text
    b.byte(0);
    if (extra) extra(b);
    b.startRam();
    for (const char *name : {"out", "out2", "out3", "tok"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    return b;
}

void push(ImageBuilder &b, std::initializer_list<Opnd> words) {
    for (const Opnd &w : words) b.op(Op::copy, {w, Opnd::stack()});
}

// A forged frame of two header words and two locals (16 bytes, locals at
// byte 8).
void pushForgedFrame(ImageBuilder &b) {
    push(b, {Opnd::c(16), Opnd::c(8), Opnd::c(0x1111), Opnd::c(0x2222)});
}

// Landed in a forged frame (words 5-8), a call from it returns into it: the
// stub the call pushed names that frame, so its pop must read the locals at
// byte 8, not where function entry puts them.
TEST(StackChain, CallFromAForgedFrameReturnsIntoIt) {
    ImageBuilder b = story([](ImageBuilder &b) {
        pushForgedFrame(b);
        push(b, {Opnd::c(1), Opnd::cAddr("out"), Opnd::cAddr("landed"), Opnd::c(20)});
        b.op(Op::throw_, {Opnd::c(5), Opnd::c(52)});
        b.label("landed");
        b.op(Op::callf, {Opnd::cAddr("seven"), Opnd::local(0)});
        b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out2")});
        b.op(Op::copy, {Opnd::local(4), Opnd::ramAt("out3")});
    });
    EXPECT_EQ(runAndRead(b, {"out", "out2", "out3"}), (std::vector<uint32_t>{5, 7, 0x2222}));
}

// A frame of 300 locals, declared in two pairs: function entry writes it
// with the same three header words as any other, and a return into it
// brings back all 300 (the result goes to local 298, the last is kept).
TEST(StackChain, ReturnIntoAFrameOfManyLocals) {
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            b.op(Op::callf, {Opnd::cAddr("wide"), Opnd::discard()});
            b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("tok")});
        },
        [](ImageBuilder &b) {
            b.func("wide", Locals::format(0xC1, {{4, 255}, {4, 45}}));
            b.op(Op::copy, {Opnd::c(0x55), Opnd::local(299 * 4)});
            b.op(Op::copy, {Opnd::c(0x66), Opnd::local(0)});
            b.op(Op::callf, {Opnd::cAddr("seven"), Opnd::local(298 * 4)});
            b.op(Op::copy, {Opnd::local(299 * 4), Opnd::ramAt("out")});
            b.op(Op::copy, {Opnd::local(298 * 4), Opnd::ramAt("out2")});
            b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out3")});
            b.op(Op::return_, {Opnd::c(0)});
        });
    EXPECT_EQ(runAndRead(b, {"out", "out2", "out3", "tok"}),
              (std::vector<uint32_t>{0x55, 7, 0x66, 0x3333}));
}

// The stub below a forged frame (words 5-8) and the frame it names: a return
// from the forged frame (words 9-12) pops it.
struct StubBelow {
    const char *what;
    int64_t frame;       // byte offset of the frame the stub names
    const char *fatal;   // or nullptr: back in main
};

const StubBelow kStubsBelow[] = {
    {"frame far above the stack", 0x7FFFFFF0, "Bad call stub"},
    {"frame over main's header", 4, "Bad call stub"},
    {"main's frame", 0, nullptr},
};

// After landing, a return from the forged frame and then a call and return
// from main: the pops stay checked until main's own frame is back.
TEST(StackChain, ReturnFromAForgedFrameIsChecked) {
    for (const StubBelow &c : kStubsBelow) {
        SCOPED_TRACE(c.what);
        ImageBuilder b = story([&](ImageBuilder &b) {
            push(b, {Opnd::c(1), Opnd::cAddr("out2"), Opnd::cAddr("back"), Opnd::c(c.frame)});
            pushForgedFrame(b);
            push(b, {Opnd::c(0), Opnd::c(0), Opnd::cAddr("landed"), Opnd::c(36)});
            b.op(Op::throw_, {Opnd::c(0), Opnd::c(68)});
            b.label("landed");
            b.op(Op::return_, {Opnd::c(9)});
            b.label("back");
            b.op(Op::callf, {Opnd::cAddr("seven"), Opnd::ramAt("out3")});
            b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
            b.op(Op::stkcount, {Opnd::local(4)});
            b.op(Op::copy, {Opnd::local(4), Opnd::ramAt("tok")});
        });
        if (c.fatal) {
            EXPECT_FATAL(runStory(b.finish()), c.fatal);
        } else {
            EXPECT_EQ(runAndRead(b, {"out", "out2", "out3", "tok"}),
                      (std::vector<uint32_t>{0x3333, 9, 7, 0}));
        }
    }
}

// A throw onto a forged C-string stub that names main's frame: the (empty)
// string prints, and its task then pops the forged stub below it, which
// must be checked like any other the story could have written.
TEST(StackChain, PrintingTaskPopsAForgedStubChecked) {
    for (const StubBelow &c : kStubsBelow) {
        SCOPED_TRACE(c.what);
        ImageBuilder b = story([&](ImageBuilder &b) {
            push(b, {Opnd::c(0), Opnd::c(0), Opnd::cAddr("back"), Opnd::c(c.frame)});
            push(b, {Opnd::c(13), Opnd::c(0), Opnd::cAddr("nothing"), Opnd::c(0)});
            b.op(Op::throw_, {Opnd::c(0), Opnd::c(52)});
            b.label("back");
            b.op(Op::callf, {Opnd::cAddr("seven"), Opnd::ramAt("out3")});
            b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
        });
        if (c.fatal) {
            EXPECT_FATAL(runStory(b.finish()), c.fatal);
        } else {
            EXPECT_EQ(runAndRead(b, {"out", "out3"}), (std::vector<uint32_t>{0x3333, 7}));
        }
    }
}

struct StackChainUndo : testing::Test {
    void SetUp() override { initUndoStore(kUndoBudget); }
    void TearDown() override {
        closeUndoStore();
        releaseStory();
    }
};

// saveundo from a forged frame, a throw back to main's catch, then
// restoreundo from main: the stack brought back has the forged frame on
// top, and the undo stub's pop must read it by its header.
TEST_F(StackChainUndo, RestoreundoIntoAForgedFrame) {
    ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::catch_, {Opnd::ramAt("tok"), Opnd::to("body")});  // words 5-8, token 36
        b.op(Op::restoreundo, {Opnd::discard()});
        b.op(Op::quit);
        b.label("body");
        pushForgedFrame(b);  // words 9-12
        push(b, {Opnd::c(0), Opnd::c(0), Opnd::cAddr("landed"), Opnd::c(36)});
        b.op(Op::throw_, {Opnd::c(0), Opnd::c(68)});
        b.label("landed");
        b.op(Op::saveundo, {Opnd::ramAt("out3")});
        b.op(Op::jeq, {Opnd::ramAt("out3"), Opnd::c(-1), Opnd::to("restored")});
        b.op(Op::throw_, {Opnd::c(0), Opnd::c(36)});
        b.label("restored");
        b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
        b.op(Op::copy, {Opnd::local(4), Opnd::ramAt("out2")});
    });
    EXPECT_EQ(runAndRead(b, {"out", "out2", "out3"}),
              (std::vector<uint32_t>{0x1111, 0x2222, 0xFFFFFFFFu}));
}

}  // namespace
