// Operation semantics, calls and returns, stack discipline and the fatal
// errors of the interpreter loop, run on small built images.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fatal_death.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/memory.h"

namespace {

using Body = std::function<void(ImageBuilder &)>;

// main (with `locals` locals) runs `body`, then quits; RAM holds "out" and
// "out2" .. "out5" (initially 0xDEADBEEF) and whatever `ram` adds.
ImageBuilder story(const Body &body, unsigned locals = 4, const Body &extra = nullptr,
                   const Body &ram = nullptr) {
    ImageBuilder b;
    b.func("main", Locals::args(locals));
    body(b);
    b.op(Op::quit);
    if (extra) extra(b);
    b.startRam();
    for (const char *name : {"out", "out2", "out3", "out4", "out5"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    if (ram) ram(b);
    return b;
}

uint32_t runOut(const Body &body, unsigned locals = 4, const Body &extra = nullptr) {
    return runAndRead(story(body, locals, extra), {"out"})[0];
}

void runOnly(const Body &body, const Body &extra = nullptr) {
    runStory(story(body, 4, extra).finish());
}

TEST(InterpreterLoop, SumsALoop) {
    // local0 = sum, local1 = i; for i in 0..99: sum += i
    uint32_t out = runOut([](ImageBuilder &b) {
        b.label("loop");
        b.op(Op::add, {Opnd::local(0), Opnd::local(4), Opnd::local(0)});
        b.op(Op::add, {Opnd::local(4), Opnd::c(1), Opnd::local(4)});
        b.op(Op::jlt, {Opnd::local(4), Opnd::c(100), Opnd::to("loop")});
        b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
    });
    EXPECT_EQ(out, 4950u);
}

// ---- Value operations -------------------------------------------------------

struct ValueCase {
    uint32_t opcode;
    uint32_t a, b, expected;
};

const ValueCase kValueCases[] = {
    {Op::add, 0xFFFFFFFF, 2, 1},
    {Op::sub, 1, 2, 0xFFFFFFFF},
    {Op::mul, 0x10000, 0x10000, 0},
    {Op::mul, 0xFFFFFFFF, 3, 0xFFFFFFFD},
    {Op::div, uint32_t(-7), 2, uint32_t(-3)},
    {Op::div, 7, uint32_t(-2), uint32_t(-3)},
    {Op::div, 0x80000000, 0xFFFFFFFF, 0x80000000},
    {Op::mod, uint32_t(-7), 2, uint32_t(-1)},
    {Op::mod, 7, uint32_t(-2), 1},
    {Op::mod, 0x80000000, 0xFFFFFFFF, 0},
    {Op::neg, 5, 0, uint32_t(-5)},
    {Op::neg, 0x80000000, 0, 0x80000000},
    {Op::bitand_, 0xF0F0, 0xFF00, 0xF000},
    {Op::bitor_, 0xF0F0, 0xFF00, 0xFFF0},
    {Op::bitxor_, 0xF0F0, 0xFF00, 0x0FF0},
    {Op::bitnot, 0x0F0F0F0F, 0, 0xF0F0F0F0},
    {Op::shiftl, 1, 31, 0x80000000},
    {Op::shiftl, 1, 32, 0},
    {Op::shiftl, 1, 0xFFFFFFFF, 0},
    {Op::ushiftr, 0x80000000, 31, 1},
    {Op::ushiftr, 0x80000000, 32, 0},
    {Op::ushiftr, 0xFFFFFFFF, 0xFFFFFFFF, 0},
    {Op::sshiftr, uint32_t(-8), 1, uint32_t(-4)},
    {Op::sshiftr, 0x80000000, 32, 0xFFFFFFFF},
    {Op::sshiftr, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFF},
    {Op::sshiftr, 0x7FFFFFFF, 40, 0},
    {Op::sexs, 0x12348000, 0, 0xFFFF8000},
    {Op::sexs, 0x7FFF, 0, 0x7FFF},
    {Op::sexb, 0x180, 0, 0xFFFFFF80},
    {Op::sexb, 0x7F, 0, 0x7F},
};

bool unary(uint32_t opcode) {
    return opcode == Op::neg || opcode == Op::bitnot || opcode == Op::sexs || opcode == Op::sexb;
}

// The same computation with operands as constants, from the stack and from
// locals, and results to RAM, the stack and a local: every load, fused load,
// and fused store form, with the peephole on and off.
TEST(ValueOperations, TableInEveryOperandForm) {
    for (int peephole = 0; peephole <= 1; ++peephole) {
        for (const ValueCase &c : kValueCases) {
            SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " a " << c.a << " b "
                                            << c.b << " peephole " << peephole);
            const bool one = unary(c.opcode);
            ImageBuilder b = story([&](ImageBuilder &b) {
                // Constants, result to RAM.
                if (one) b.op(c.opcode, {Opnd::c(c.a), Opnd::ramAt("out")});
                else b.op(c.opcode, {Opnd::c(c.a), Opnd::c(c.b), Opnd::ramAt("out")});
                // Stack operands (first operand on top), result pushed.
                if (!one) b.op(Op::copy, {Opnd::c(c.b), Opnd::stack()});
                b.op(Op::copy, {Opnd::c(c.a), Opnd::stack()});
                if (one) b.op(c.opcode, {Opnd::stack(), Opnd::stack()});
                else b.op(c.opcode, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
                b.op(Op::copy, {Opnd::stack(), Opnd::ramAt("out2")});
                // Local operands, result to a local.
                b.op(Op::copy, {Opnd::c(c.a), Opnd::local(0)});
                b.op(Op::copy, {Opnd::c(c.b), Opnd::local(4)});
                if (one) b.op(c.opcode, {Opnd::local(0), Opnd::local(8)});
                else b.op(c.opcode, {Opnd::local(0), Opnd::local(4), Opnd::local(8)});
                b.op(Op::copy, {Opnd::local(8), Opnd::ramAt("out3")});
                // RAM operands.
                b.op(Op::copy, {Opnd::c(c.a), Opnd::ramAt("out4")});
                b.op(Op::copy, {Opnd::c(c.b), Opnd::ramAt("out5")});
                if (one) b.op(c.opcode, {Opnd::ramAt("out4"), Opnd::ramAt("out4")});
                else b.op(c.opcode, {Opnd::ramAt("out4"), Opnd::ramAt("out5"), Opnd::ramAt("out4")});
            });
            const auto out = runAndRead(b, {"out", "out2", "out3", "out4"}, kNormalCache, peephole);
            for (uint32_t v : out) EXPECT_EQ(v, c.expected);
        }
    }
}

TEST(ValueOperations, DivideByZeroIsFatal) {
    for (uint32_t opcode : {Op::div, Op::mod}) {
        EXPECT_FATAL(runOnly([&](ImageBuilder &b) {
                         b.op(opcode, {Opnd::c(1), Opnd::c(0), Opnd::discard()});
                     }),
                     "Divide by zero");
    }
}

TEST(ValueOperations, CopyWidths) {
    const auto out = runAndRead(story([](ImageBuilder &b) {
        b.op(Op::copys, {Opnd::c(0x12345678), Opnd::ramAt("out")});  // writes 2 bytes
        b.op(Op::copyb, {Opnd::c(0xABCD), Opnd::ramAt("out2")});      // writes 1 byte
        b.op(Op::copys, {Opnd::ramAt("out3"), Opnd::local(0)});      // reads 2 bytes
        b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out3")});
    }), {"out", "out2", "out3"});
    EXPECT_EQ(out[0], 0x5678BEEFu);
    EXPECT_EQ(out[1], 0xCDADBEEFu);
    EXPECT_EQ(out[2], 0x0000DEADu);
}

// ---- Arrays -------------------------------------------------------------------

TEST(ArrayOperations, LoadsStoresAndNegativeBits) {
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            b.op(Op::aload, {Opnd::cAddr("arr"), Opnd::c(1), Opnd::ramAt("out")});
            b.op(Op::aloads, {Opnd::cAddr("arr"), Opnd::c(1), Opnd::ramAt("out2")});
            b.op(Op::aloadb, {Opnd::cAddr("arr2"), Opnd::c(-1), Opnd::ramAt("out3")});
            // Bit -1 is bit 7 of the byte before; bit -2 is its bit 6.
            b.op(Op::aloadbit, {Opnd::cAddr("arr2"), Opnd::c(-1), Opnd::ramAt("out4")});
            b.op(Op::aloadbit, {Opnd::cAddr("arr2"), Opnd::c(-2), Opnd::ramAt("out5")});
            b.op(Op::astorebit, {Opnd::cAddr("arr2"), Opnd::c(-9), Opnd::c(5)});
            b.op(Op::astorebit, {Opnd::cAddr("arr2"), Opnd::c(-1), Opnd::c(0)});
            b.op(Op::astore, {Opnd::cAddr("arr2"), Opnd::c(1), Opnd::c(0x01020304)});
            b.op(Op::copy, {Opnd::c(0xABCD), Opnd::stack()});
            b.op(Op::astores, {Opnd::cAddr("arr2"), Opnd::c(1), Opnd::stack()});
            b.op(Op::copy, {Opnd::c(3), Opnd::local(0)});
            b.op(Op::astoreb, {Opnd::cAddr("arr2"), Opnd::c(0), Opnd::local(0)});
            b.op(Op::astorebit, {Opnd::cAddr("arr2"), Opnd::c(9), Opnd::ramAt("out4")});
        },
        4, nullptr,
        [](ImageBuilder &b) {
            b.label("arr");
            b.data({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x00, 0x80});
            b.label("arr2");
            b.zeros(8);
        });
    const auto out = runAndRead(b, {"out", "out2", "out3", "out4", "out5"});
    EXPECT_EQ(out, (std::vector<uint32_t>{0x55667788, 0x3344, 0x80, 1, 0}));
    const uint32_t arr2 = b.address("arr2");
    std::vector<uint32_t> bytes;
    for (uint32_t a = arr2 - 2; a < arr2 + 8; ++a) bytes.push_back(memRead8(a));
    EXPECT_EQ(bytes, (std::vector<uint32_t>{0x80, 0x00, 0x03, 0x02, 0xAB, 0xCD, 1, 2, 3, 4}));
}

TEST(ArrayOperations, StoreBelowRamStartIsFatal) {
    EXPECT_FATAL(runOnly([](ImageBuilder &b) {
                     b.op(Op::astorebit, {Opnd::c(0x20), Opnd::c(0), Opnd::c(1)});
                 }),
                 "Out-of-bounds memory access");
}

}  // namespace
