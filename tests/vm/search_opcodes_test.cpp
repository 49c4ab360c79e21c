// The search instructions run by the interpreter: operands reach the
// searches in their order, and the result lands in the store operand.
#include <gtest/gtest.h>

#include "tests/vm/vmcore_harness.h"

namespace {

TEST(SearchOpcodes, EachSearchThroughTheInterpreter) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    // linearsearch key keysize start structsize numstructs keyoffset options -> S1
    b.op(Op::linearsearch, {Opnd::c(0x3333), Opnd::c(2), Opnd::cAddr("table"), Opnd::c(6),
                            Opnd::c(5), Opnd::c(2), Opnd::c(4), Opnd::ramAt("linear")});
    b.op(Op::binarysearch, {Opnd::c(0x4444), Opnd::c(2), Opnd::cAddr("table"), Opnd::c(6),
                            Opnd::c(5), Opnd::c(2), Opnd::c(0), Opnd::ramAt("binary")});
    b.op(Op::binarysearch, {Opnd::c(0x4445), Opnd::c(2), Opnd::cAddr("table"), Opnd::c(6),
                            Opnd::c(5), Opnd::c(2), Opnd::c(4), Opnd::ramAt("missing")});
    // linkedsearch key keysize start keyoffset nextoffset options -> S1
    b.op(Op::linkedsearch, {Opnd::c(0x20), Opnd::c(4), Opnd::cAddr("n1"), Opnd::c(0), Opnd::c(4),
                            Opnd::c(0), Opnd::ramAt("linked")});
    b.op(Op::quit);
    b.label("table");
    for (uint32_t key : {0x1111u, 0x2222u, 0x3333u, 0x4444u, 0x5555u}) {
        b.word16(0xAAAA);
        b.word16(key);
        b.word16(0xBBBB);
    }
    b.startRam();
    for (const char *name : {"linear", "binary", "missing", "linked"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    b.label("n1");
    b.word(0x10);
    b.wordOf("n2");
    b.label("n2");
    b.word(0x20);
    b.word(0);

    const std::vector<uint32_t> out =
        runAndRead(b, {"linear", "binary", "missing", "linked"});
    EXPECT_EQ(out, (std::vector<uint32_t>{2, b.address("table") + 18, 0xFFFFFFFF,
                                          b.address("n2")}));
    releaseStory();
}

}  // namespace
