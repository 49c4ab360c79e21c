// saveundo, restoreundo and restart run by the interpreter.
#include <gtest/gtest.h>

#include "tests/vm/vmcore_harness.h"
#include "vm/loader.h"
#include "vm/undo.h"

namespace {

struct UndoOpcodes : testing::Test {
    void SetUp() override { initUndoStore(kUndoBudget); }
    void TearDown() override {
        closeUndoStore();
        releaseStory();
    }
};

// main's first pass snapshots and restarts; the second finds nothing to undo.
// "pass" and "result" are protected, so they survive the restart.
TEST_F(UndoOpcodes, RestartEmptiesTheStore) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::protect, {Opnd::cAddr("pass"), Opnd::c(12)});
    b.op(Op::jnz, {Opnd::ramAt("pass"), Opnd::to("second")});
    b.op(Op::copy, {Opnd::c(1), Opnd::ramAt("pass")});
    b.op(Op::saveundo, {Opnd::ramAt("saved")});
    b.op(Op::restart);
    b.label("second");
    b.op(Op::restoreundo, {Opnd::ramAt("result")});
    b.op(Op::quit);
    b.startRam();
    b.label("pass");
    b.word(0);
    for (const char *name : {"saved", "result"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    EXPECT_EQ(runAndRead(b, {"pass", "saved", "result"}), (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_EQ(gVM.undo.newest, nullptr);
}

// A budget too small for one snapshot: saveundo says it kept nothing, and
// restoreundo agrees.
TEST_F(UndoOpcodes, SaveundoAnswersOneWhenNothingWasKept) {
    initUndoStore(16);
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::saveundo, {Opnd::ramAt("saved")});
    b.op(Op::restoreundo, {Opnd::ramAt("restored")});
    b.op(Op::quit);
    b.startRam();
    for (const char *name : {"saved", "restored"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    EXPECT_EQ(runAndRead(b, {"saved", "restored"}), (std::vector<uint32_t>{1, 1}));
}

}  // namespace
